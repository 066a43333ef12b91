#pragma once

#include "reports/TfrmRelFortesPadrao.h"

// The customer's price table as printed from the price-table form: one line per service of the
// price-table dataset, in its current order, under the customer's name. "Tipo de Contrato: Anual"
// shows only for a customer with an annual contract.
class TfrmRelatorioTabelaPrecos : public TfrmRelFortesPadrao {
public:
    struct Cliente {
        QString nmPesquisa;
        QString tpContrato; // "A" annual, "M" monthly
    };

    TfrmRelatorioTabelaPrecos(Transaction& transaction, const QString& nomeSistema, DatasetBase& precos,
                              const Cliente& cliente);

    report::Element* RLLabel2; // customer's name
    report::Element* RLLabel3; // "Tipo de Contrato: Anual"

protected:
    void preparaRelatorio() override;

private:
    Cliente m_cliente;
};
