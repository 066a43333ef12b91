#pragma once

#include "reports/RelatorioServicos.h"
#include "reports/TfrmRelFortesPadrao.h"

// "Serviços Prestados ao Cliente": the billed rows of the customer's month by site and sector, with
// a total per sector (and a signature line for it) and per site, then the summary per service of
// the whole customer.
class TfrmRelServicosAoCliente : public TfrmRelFortesPadrao {
public:
    TfrmRelServicosAoCliente(Transaction& transaction, const QString& nomeSistema);

    Dataset IBQ_ServicosAoCliente;
    Dataset IBQ_ResumoCliente;
    report::Element* lbNomeCliente;
    report::Element* lbPeriodo;

    // Opens both queries for the filter; false when the month has no billed rows.
    bool abre(const RelatorioServicos::FiltroAoCliente& filtro);
};
