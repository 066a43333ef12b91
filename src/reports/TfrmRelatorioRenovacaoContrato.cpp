/*
 * Sets up the contract-renewal list on the list-report base: two blank header lines, seven columns
 * bound to query fields and a count in the summary. The caller sets itIdRepresentante, fills the
 * header through cabecalho, then calls abre, which rebuilds the SQL for that representative and
 * binds the date range before the base opens the query.
 */
#include "TfrmRelatorioRenovacaoContrato.h"

TfrmRelatorioRenovacaoContrato::TfrmRelatorioRenovacaoContrato(Transaction& transaction,
                                                               const QString& nomeSistema)
    : RelatorioLista(transaction, nomeSistema, QStringLiteral("Relatório de Renovação de Contratos"),
                     QPageLayout::Landscape) {
    // Kept as pointers so cabecalho can set the texts after construction.
    lbRepresentante = &linhaCabecalho(QString());
    lbRepresentante->name = QStringLiteral("lbRepresentante");
    lblPeriodo = &linhaCabecalho(QString());
    lblPeriodo->name = QStringLiteral("lblPeriodo");
    colunas(
        {{QStringLiteral("Encerramento"), QStringLiteral("DT_FIM_CONTRATO"), 24, QStringLiteral("dd/mm/yy")},
         {QStringLiteral("Representante"), QStringLiteral("REPRESENTANTE"), 50},
         {QStringLiteral("Cliente"), QStringLiteral("NM_PESQUISA"), 60},
         {QStringLiteral("Cidade"), QStringLiteral("NM_CIDADE"), 42},
         {QStringLiteral("Estado"), QStringLiteral("SG_ESTADO"), 14},
         {QStringLiteral("Telefone"), QStringLiteral("NO_FONE"), 35},
         {QStringLiteral("Contato"), QStringLiteral("NM_CONTATO"), 52}});
    resumo(QStringLiteral("Quantidade de Contratos: "), QStringLiteral("#,##0"));
}

void TfrmRelatorioRenovacaoContrato::cabecalho(const QDate& inicial, const QDate& final,
                                               const QString& representante) {
    // The header prints four-digit years, unlike the column's dd/mm/yy mask.
    const QString f = QStringLiteral("dd/MM/yyyy");
    lblPeriodo->text = QStringLiteral("Período de Encerramento de ") + inicial.toString(f) +
                       QStringLiteral(" a ") + final.toString(f);
    lbRepresentante->text = QStringLiteral("Representante: ") + representante;
}

QString TfrmRelatorioRenovacaoContrato::sql(qint64 idRepresentante) {
    // Left joins keep customers with no representative, billing address or main phone; those
    // columns then come back empty.
    QString s = QStringLiteral(
        "select a.id_pessoa, a.DT_FIM_CONTRATO, a.NM_PESQUISA, rep.nm_pesquisa as REPRESENTANTE, "
        "cid.NM_CIDADE,"
        " cid.SG_ESTADO, fone.NO_FONE, fone.NM_CONTATO"
        " from cad_pessoa a"
        " left join cad_pessoa rep on rep.id_pessoa = a.id_representante"
        " left join cad_end_pessoa ende on ende.id_pessoa = a.id_pessoa and ende.st_fatura = 'S'"
        " left join tab_cidade cid on cid.id_cidade = ende.id_cidade"
        " left join cad_contato_pessoa fone on fone.id_pessoa = a.id_pessoa and fone.st_fone_principal = 'S'"
        "  where a.DT_FIM_CONTRATO between :dat_ini and :dat_fim ");
    // Zero or a negative id lists every representative; only a positive id adds the filter.
    if (idRepresentante > 0)
        s += QStringLiteral(" and a.ID_REPRESENTANTE = %1").arg(idRepresentante);
    // id_pessoa breaks ties between customers with the same end date and name.
    return s + QStringLiteral(" order by a.DT_FIM_CONTRATO, a.NM_PESQUISA, a.id_pessoa");
}

bool TfrmRelatorioRenovacaoContrato::abre(const QDate& inicial, const QDate& final) {
    // Closed first because the SQL text can change between runs with the representative.
    consulta.close();
    consulta.setSql(sql(itIdRepresentante));
    consulta.setParam(QStringLiteral("dat_ini"), inicial);
    consulta.setParam(QStringLiteral("dat_fim"), final);
    return RelatorioLista::abre();
}
