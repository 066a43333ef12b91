#pragma once

#include "reports/RelatorioLista.h"

#include <QDate>
#include <optional>

// "Relatório de Contatos do Representante": the contacts of a date range, optionally with the
// customers of one representative and of one kind, by date.
class TfrmRelatorioContatoRepresentante : public RelatorioLista {
public:
    struct Filtro {
        std::optional<qint64> idRepresentante;
        std::optional<qint64> idTipoContato;
        QDate inicial, final;
    };

    // `representante`: the name chosen, empty for all.
    TfrmRelatorioContatoRepresentante(Transaction& transaction, const QString& nomeSistema,
                                      const QString& representante);
    static QString sql(const Filtro& filtro);
    bool abre(const Filtro& filtro);
};
