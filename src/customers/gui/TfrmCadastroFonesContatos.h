#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class DBCheckBox;
class DBDateEdit;

// The current customer's phones and e-mails; at most one contact of a customer is the main phone,
// the main fax, the main e-mail or the contact for collection (the data module refuses a second).
class TfrmCadastroFonesContatos : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroFonesContatos(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    DBEdit* DBEditNO_FONE;
    DBEdit* DBEditNM_CONTATO;
    DBEdit* DBEditNM_E_MAIL;
    DBDateEdit* DBEditDT_NASCIMENTO;
    DBCheckBox* cbFonePrincipal;
    DBCheckBox* cbFaxPrincipal;
    DBCheckBox* cbEmailPrincipal;
    DBCheckBox* cbContatoCobranca;

protected:
    void FormShow() override;
    bool FormClose() override;
    GrantPoints pontosConcedidos(Authorization& auth) override;
};
