#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

// The equipment installed at a customer. The list holds every customer's rows; a new row belongs to
// the current customer, and the customer form shows all rows and positions the one it opens.
class TfrmEquipamento : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmEquipamento(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

protected:
    bool FormClose() override;
};
