#pragma once

#include "reports/RelatorioLista.h"

#include <QDate>
#include <optional>

// "Relatório de Clientes Prospectados": the customers by registration date, optionally of one
// representative and situation, registered and/or situated within date ranges.
class TfrmRelatorioClienteProspectado : public RelatorioLista {
public:
    struct Filtro {
        std::optional<qint64> idRepresentante;
        std::optional<qint64> idSituacao;
        bool porCadastro = true;
        QDate cadastroInicial, cadastroFinal;
        bool porSituacao = false;
        QDate situacaoInicial, situacaoFinal;
    };

    TfrmRelatorioClienteProspectado(Transaction& transaction, const QString& nomeSistema);
    static QString sql(const Filtro& filtro);
    bool abre(const Filtro& filtro);
};
