#pragma once

#include "dataset/Dataset.h"
#include "dataset/MemTable.h"
#include "reports/engine/Report.h"

#include <QDate>
#include <optional>

// "Relatório de Contratos com Valor Fixo": the readings of a range of months per own firm, customer
// and competence, machines of meter-read contracts first and then those of maintenance contracts,
// with sub-totals per kind and a total per competence. A customer that rents the accounting
// software gets, after its machines of the competence, a line with the rental value under the
// maintenance kind.
class TfrmRelatorioContratoFixo {
public:
    struct Filtro {
        QDate inicial;                   // first day of the first month
        QDate final;                     // any day of the last month: the whole month counts
        std::optional<qint64> idEmpresa; // the firm's person key
        std::optional<qint64> idPessoa;
    };

    // `pastaConfiguracao`: the folder of the server settings file, whose "Imagens" folder holds
    // the firms' logos (logo_<firm key>.jpg).
    TfrmRelatorioContratoFixo(Transaction& transaction, const QString& pastaConfiguracao);
    TfrmRelatorioContratoFixo(const TfrmRelatorioContratoFixo&) = delete;
    TfrmRelatorioContratoFixo& operator=(const TfrmRelatorioContratoFixo&) = delete;

    Dataset IBQ_Aux;
    MemTable cdsDados;
    report::Report QuickRep1;

    static QString sql(const Filtro& filtro);
    // Fills cdsDados from the readings; the number of lines (0: nothing found).
    int preenche(const Filtro& filtro);
    // Reads the parameter row (company name) and lays the report out.
    report::PageModel prepara();

private:
    void montaLayout();
    void carregaLogo();

    Transaction& m_transaction;
    QString m_pastaConfiguracao;
    report::Element* m_logo = nullptr;
    qint64 m_logoEmpresa = -1;
};
