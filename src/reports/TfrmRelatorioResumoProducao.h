#pragma once

#include "reports/RelatorioLista.h"

#include <QDate>
#include <optional>

// "Relatório de Resumo de Produção": the billing rows whose competence period lies inside a date
// range, optionally of one customer and one general service, with quantity and value per row and
// the grand total. Every charge type is listed alike.
class TfrmRelatorioResumoProducao : public RelatorioLista {
public:
    struct Filtro {
        QDate inicial;
        QDate final;
        std::optional<qint64> idPessoa;
        std::optional<qint64> idServico;
    };

    TfrmRelatorioResumoProducao(Transaction& transaction, const QString& nomeSistema);

    // The header's texts: the customer's and the service's combo texts and the period.
    report::Element* lblCliente;
    report::Element* lblServico;
    report::Element* lblPeriodo;
    const report::Aggregate* total = nullptr;

    // Sets the query for the filter and opens it; false when it has no rows.
    bool abre(const Filtro& filtro);
    static QString sql(const Filtro& filtro);
    // Quantity × unit price of the current row.
    Decimal valorLinha() const;
};
