#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class DBDateEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class QToolButton;

// The representative's contacts with the current customer: when, why, how, and the day to be
// reminded. Record view only.
class TfrmContatosRepresentante : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmContatosRepresentante(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    DataSource* dsTipoContato;
    DBDateEdit* DBEditDT_CONTATO;
    DBRadioGroup* rgPeriodo;
    DBEdit* DBEditDS_MOTIVO;
    DBLookupComboBox* cbTipoContato;
    QToolButton* btnIncluirTipoContato;
    DBMemo* DBMemoTX_OBS;
    DBDateEdit* DBEditDT_AVISAR;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
};
