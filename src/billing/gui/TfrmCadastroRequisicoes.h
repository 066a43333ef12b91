#pragma once

#include <QList>
#include <QPointer>
#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class DBLookupComboBox;
class QPushButton;
class RequisicaoRules;

// Requisition entry: the services delivered to a customer at one of its installation sites and
// sectors on one day, one quantity per service of the customer's price table.
class TfrmCadastroRequisicoes : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroRequisicoes(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
    ~TfrmCadastroRequisicoes() override;

    DBLookupComboBox* RxDBLookupCombo1; // customer code
    DBLookupComboBox* RxDBLookupCombo5; // customer name
    DBLookupComboBox* RxDBLookupCombo2; // site
    DBLookupComboBox* RxDBLookupCombo3; // sector
    DBEdit* DBEdit3;                    // status
    DBGrid* RxDBGrid1;                  // the services and their quantities
    QPushButton* bttPesquisa;
    DataSource* dsRequisicao_Serv;

    RequisicaoRules& rules() const { return *m_rules; }

    // "Pesquisar Requisições Abertas": every open requisition, in date order.
    void bttPesquisaClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    void reabreListas();
    void DBEdit3Change();

    std::unique_ptr<RequisicaoRules> m_rules;
    QList<QPointer<DataSource>> m_fontesDasRegras;
};
