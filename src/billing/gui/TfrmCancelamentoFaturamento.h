#pragma once

#include "billing/Competencia.h"
#include "billing/gui/TfrmProcessoMensal.h"

class QDateEdit;
class QLineEdit;

// "Cancelamento do Faturamento": undoes the billing of a competence.
class TfrmCancelamentoFaturamento : public TfrmProcessoMensal {
    Q_OBJECT
public:
    explicit TfrmCancelamentoFaturamento(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QLineEdit* meMesAno;
    QDateEdit* deInicial;
    QDateEdit* deFinal;

    // Reads "MM/YYYY"; on bad text says so, focuses the field and answers false.
    bool ValidaMesAno();
    void meMesAnoExit();
    void btnConfirmarClick();

protected:
    Competencia competenciaEscolhida(int diaFecha) const override;
    bool competenciaDigitada() const override { return true; }
};
