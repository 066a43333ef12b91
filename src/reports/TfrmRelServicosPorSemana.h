#pragma once

#include "dataset/MemTable.h"
#include "reports/TfrmRelFortesPadrao.h"

#include <QDate>

// "Serviços Prestados por Semana": the requisitioned quantities of the customer's month per site,
// sector and service, spread over the weeks of the month, with a grand total per week.
class TfrmRelServicosPorSemana : public TfrmRelFortesPadrao {
public:
    TfrmRelServicosPorSemana(Transaction& transaction, const QString& nomeSistema);

    Dataset IBQ_ServicosPorSemana;
    MemTable mmServicosPorSemana;
    report::Element* lbNomeCliente;
    report::Element* lbPeriodo;

    // Runs the query for the customer and period and fills the pivot; false when it is empty.
    bool abre(qint64 idPessoa, const QDate& inicial, const QDate& final);
};
