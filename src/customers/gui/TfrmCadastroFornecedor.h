#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The suppliers.
class TfrmCadastroFornecedor : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroFornecedor(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
