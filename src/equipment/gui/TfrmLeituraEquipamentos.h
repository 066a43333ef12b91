#pragma once

#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"

class DBDateEdit;
class DBLookupComboBox;
class LeituraEquipamentosRules;
class QGroupBox;
class QPushButton;

// "Leitura dos Contadores": the monthly counter readings of the machines. For each reading the
// form shows the previous counters and date, the produced quantities and the quantity to bill;
// saving it generates the customer's requisition of the machine's service.
class TfrmLeituraEquipamentos : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmLeituraEquipamentos(RecordFormHost& principal, QWidget* parent = nullptr);
    ~TfrmLeituraEquipamentos() override;

    DBDateEdit* DBEdt_leitura;
    DBLookupComboBox* RxDBLookupCombo3; // machine
    DBLookupComboBox* RxDBLookupCombo1; // customer code
    DBLookupComboBox* RxDBLookupCombo2; // customer name
    DBLookupComboBox* RxDBLookupCombo4; // site
    DBLookupComboBox* RxDBLookupCombo5; // sector
    DBEdit* DBEConta_Digital;
    DBEdit* DBEConta_Analogico;
    DBEdit* DBEQt_Digital;
    DBEdit* DBEQt_Analogico;
    DBEdit* DBEQt_Considerada;
    QPushButton* BtnAtualizarLeituras;
    // A counter swap's two counters, open when the reading has one or the user answers "troca".
    QGroupBox* gbTroca;
    DBEdit* DBEFinal_Anterior;
    DBEdit* DBEInicial_Novo;
    DBEdit* DBERevisao; // why the reading is held for review

    LeituraEquipamentosRules& rules() const { return *m_rules; }

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    void reabreListas();
    void mostraTroca();
    void BtnAtualizarLeiturasClick();

    std::unique_ptr<LeituraEquipamentosRules> m_rules;
    QList<DataSource*> m_fontesDasRegras;
};
