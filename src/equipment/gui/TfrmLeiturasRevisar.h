#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class QDateEdit;
class QPushButton;

// "Leituras a Revisar": the readings held because they are out of line with the machine's history,
// with the explanation of each. "Aceitar" keeps a reading as it stands, "Corrigir" opens it in the
// readings form; "Gerar Estimativas" stores estimated readings for the machines nobody read in the
// cycle that ends on the date given. The list takes the toolbar's search, sort and export.
class TfrmLeiturasRevisar : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmLeiturasRevisar(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    Dataset IBQ_Revisar;
    QPushButton* btnAceitar;
    QPushButton* btnCorrigir;
    QPushButton* btnEstimar;
    QDateEdit* deEstimativa;

    void btnAceitarClick();
    void btnCorrigirClick();
    void btnEstimarClick();

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    void recarrega();
};
