#pragma once

#include "reports/RelatorioLista.h"

#include <QDate>

// "Relatório de Renovação de Contratos": the customers whose contract ends within a date range,
// optionally of one representative, with the city of the billing address and the main phone.
class TfrmRelatorioRenovacaoContrato : public RelatorioLista {
public:
    TfrmRelatorioRenovacaoContrato(Transaction& transaction, const QString& nomeSistema);

    qint64 itIdRepresentante = 0;
    report::Element* lbRepresentante;
    report::Element* lblPeriodo;

    // The header texts for the range and the representative combo's text.
    void cabecalho(const QDate& inicial, const QDate& final, const QString& representante);
    static QString sql(qint64 idRepresentante);
    bool abre(const QDate& inicial, const QDate& final);
};
