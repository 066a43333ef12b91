#pragma once

#include "billing/gui/TfrmProcessoMensal.h"

class QDateEdit;

// "Fechamento das Requisições": closes the open requisitions up to a day.
class TfrmFechamentoRequisicoes : public TfrmProcessoMensal {
    Q_OBJECT
public:
    explicit TfrmFechamentoRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QDateEdit* deFinal;

    void btnConfirmarClick();

protected:
    void FormShow() override;
    Competencia competenciaEscolhida(int diaFecha) const override;
};
