#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class DBCheckBox;
class DBLookupComboBox;
class DBMaskEdit;

// The current customer's addresses, which are also its sites (each known by its site code).
// The customer form focuses the controls below by name when it opens an address for change.
class TfrmCadastroEnderecoPessoas : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroEnderecoPessoas(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    DataSource* dsCidades;
    DBMaskEdit* DBEdit1; // CEP
    DBEdit* DBEdit2;     // street
    DBEdit* DBEdit3;     // number
    DBEdit* DBEdit4;     // complement
    DBEdit* DBEdit5;     // district
    DBLookupComboBox* RxDBLookupCombo1;
    DBEdit* DBEdit6; // state of the city, shown only
    DBCheckBox* cbFaturamento;
    DBCheckBox* cbCobranca;
    DBCheckBox* cbCorrespondencia;
    DBEdit* DBEdit7; // site code
    DBEdit* DBEdit8; // cost code
    DBEdit* DBEdit9; // cost abbreviation

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
};
