#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class QPushButton;

// The sectors of the current customer's company; machines and price rows name them.
class TfrmCadastroSetoresEmpresa : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroSetoresEmpresa(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QPushButton* btnFechar;

protected:
    void FormShow() override;
    bool FormClose() override;
};
