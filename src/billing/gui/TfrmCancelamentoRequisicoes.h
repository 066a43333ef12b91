#pragma once

#include "billing/gui/TfrmProcessoMensal.h"

class QDateEdit;

// "Cancelamento do Fechamento": deletes the unbilled summaries of a range and reopens their
// requisitions.
class TfrmCancelamentoRequisicoes : public TfrmProcessoMensal {
    Q_OBJECT
public:
    explicit TfrmCancelamentoRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QDateEdit* deInicial;
    QDateEdit* deFinal;

    void btnConfirmarClick();

protected:
    void FormShow() override;
};
