#pragma once

#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class DBEdit;
class DBLookupComboBox;
class ListasCliente;
class QLabel;
class QPushButton;

// The current customer's price table: its services with normal price, franchise and excess price,
// and the site and sector charged with the franchise complement. Opened from the customer form,
// which waits disabled until it closes.
class TfrmCadastroTabelaPrecos : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroTabelaPrecos(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
    ~TfrmCadastroTabelaPrecos() override;

    DBEdit* DBEdit6; // the excess price
    QLabel* lblTpContrato;
    DBLookupComboBox* RxDBLookupCombo1; // site of the franchise complement
    DBLookupComboBox* RxDBLookupCombo2; // its sector
    DBLookupComboBox* RxDBLookupCombo3; // base service
    QPushButton* btnImprimir;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CopiaServicoBase();
    void btnImprimirClick();
    QWidget* verificaFranquia(QWidget* controle);

    std::unique_ptr<ListasCliente> m_listas;
};
