/*
 * Lists the customers whose billing closing date falls in a date range, with their current
 * supplier and contract type, ordered by that date. The constructor sets the representative header
 * line, four columns and a count summary. abre builds the query from a Filtro, sets it on the
 * inherited dataset and opens the list through RelatorioLista. sql is static, so the text can be
 * built without a report.
 */
#include "TfrmRelatorioContratoConcorrente.h"

#include "reports/RelatoriosComerciais.h"

TfrmRelatorioContratoConcorrente::TfrmRelatorioContratoConcorrente(Transaction& transaction,
                                                                   const QString& nomeSistema,
                                                                   const QString& representante)
    : RelatorioLista(transaction, nomeSistema, QStringLiteral("Relatório de Contrato dos Concorrentes")) {
    linhaCabecalho(RelatoriosComerciais::textoRepresentante(representante))
        .setName(QStringLiteral("lblRepresentante"));
    // Each column lists its title, source field and width; the first also carries its date display
    // mask.
    colunas({{QStringLiteral("Encerramento"), QStringLiteral("DT_ENCERRAMENTO_FATURA"), 24,
              QStringLiteral("dd/mm/yyyy")},
             {QStringLiteral("Cliente"), QStringLiteral("NM_PESQUISA"), 62},
             {QStringLiteral("Fornecedor Atual"), QStringLiteral("FORNECEDOR"), 56},
             {QStringLiteral("Tipo do Contrato"), QStringLiteral("DS_TP_CONTRATO"), 48}});
    resumo(QStringLiteral("Quantidade de contratos - "), QStringLiteral("000,000"));
}

// The query starts from `where 1=1` so each set filter can be appended as ` and …`; the ids are
// integers put in with arg, and the date range is appended in every case. The left joins keep
// customers with no supplier, contract type or representative, whose joined names come back null.
// The order ends on the key, so ties on date and name still print in a fixed order.
QString TfrmRelatorioContratoConcorrente::sql(const Filtro& f) {
    // The current supplier is a person marked as supplier.
    QString s = QStringLiteral(
        "select cp.id_pessoa, cp.nm_pesquisa, cp.dt_encerramento_fatura,"
        " fornec.nm_pesquisa as fornecedor, ttc.ds_tp_contrato,"
        " cr.nm_pesquisa as representante"
        " from cad_pessoa cp"
        " left join cad_pessoa fornec on fornec.id_pessoa = cp.id_fornecedor"
        " and fornec.ct_fornecedor = 'S'"
        " left join tab_tp_contrato ttc on ttc.id_tp_contrato = cp.id_tp_contrato"
        " left join cad_pessoa cr on cr.id_pessoa = cp.id_representante and cr.ct_represent = 'S'"
        " where 1=1");
    if (f.idFornecedor)
        s += QStringLiteral(" and cp.id_fornecedor = %1").arg(*f.idFornecedor);
    if (f.idRepresentante)
        s += QStringLiteral(" and cp.id_representante = %1").arg(*f.idRepresentante);
    if (f.idTipoContrato)
        s += QStringLiteral(" and cp.id_tp_contrato = %1").arg(*f.idTipoContrato);
    s += QStringLiteral(" and cp.dt_encerramento_fatura between ") +
         RelatoriosComerciais::entreDatas(f.inicial, f.final);
    return s + QStringLiteral(" order by cp.dt_encerramento_fatura, cp.nm_pesquisa, cp.id_pessoa");
}

// The SQL has to be set before RelatorioLista::abre opens the dataset; its result is returned as
// is.
bool TfrmRelatorioContratoConcorrente::abre(const Filtro& filtro) {
    consulta.setSql(sql(filtro));
    return RelatorioLista::abre();
}
