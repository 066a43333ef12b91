#pragma once

#include "billing/gui/TfrmProcessoMensal.h"

class QDateEdit;

// "Faturamento dos Serviços": bills the closed summaries with franchise, complement and excess.
class TfrmFaturamentoServicos : public TfrmProcessoMensal {
    Q_OBJECT
public:
    explicit TfrmFaturamentoServicos(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QDateEdit* deFinal;

    void btnConfirmarClick();

protected:
    void FormShow() override;
    Competencia competenciaEscolhida(int diaFecha) const override;
};
