#pragma once

#include "framework/gui/TfrmParametroRelatorio.h"
#include "shell/gui/WithMainWindow.h"

class QSpinBox;

// "Parâmetros": the company's parameters kept in TAB_PARAMETRO that the office sets itself; here
// the thresholds of the readings' checks against each machine's history.
class TfrmParametros : public WithMainWindow<TfrmParametroRelatorio> {
    Q_OBJECT
public:
    explicit TfrmParametros(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QSpinBox* seTolerancia;
    QSpinBox* seMinimo;
    QSpinBox* seRepeticoes;

    void btnConfirmarClick();

protected:
    void FormShow() override;
};
