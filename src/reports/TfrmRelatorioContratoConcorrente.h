#pragma once

#include "reports/RelatorioLista.h"

#include <QDate>
#include <optional>

// "Relatório de Contrato dos Concorrentes": the customers whose contract with a competitor ends
// within a date range, with that supplier and the contract type, by end date.
class TfrmRelatorioContratoConcorrente : public RelatorioLista {
public:
    struct Filtro {
        std::optional<qint64> idFornecedor;
        std::optional<qint64> idRepresentante;
        std::optional<qint64> idTipoContrato;
        QDate inicial, final;
    };

    TfrmRelatorioContratoConcorrente(Transaction& transaction, const QString& nomeSistema,
                                     const QString& representante);
    static QString sql(const Filtro& filtro);
    bool abre(const Filtro& filtro);
};
