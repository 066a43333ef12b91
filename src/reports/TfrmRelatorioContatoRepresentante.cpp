/*
 * A contact list built on `RelatorioLista`. The constructor adds a header line naming the
 * representative, declares the columns and a count summary. `sql` assembles the query from the
 * filter, and `abre` sets it on `consulta` before handing over to the base.
 */
#include "TfrmRelatorioContatoRepresentante.h"

#include "reports/RelatoriosComerciais.h"

TfrmRelatorioContatoRepresentante::TfrmRelatorioContatoRepresentante(Transaction& transaction,
                                                                     const QString& nomeSistema,
                                                                     const QString& representante)
    : RelatorioLista(transaction, nomeSistema, QStringLiteral("Relatório de Contatos do Representante")) {
    // The header text comes from `textoRepresentante`, given the chosen name, or an empty text for
    // all.
    linhaCabecalho(RelatoriosComerciais::textoRepresentante(representante))
        .setName(QStringLiteral("lblRepresentante"));
    colunas({{QStringLiteral("Data"), QStringLiteral("DT_CONTATO"), 20, QStringLiteral("dd/mm/yyyy")},
             {QStringLiteral("Cliente"), QStringLiteral("NM_PESQUISA"), 60},
             {QStringLiteral("Tipo Contato"), QStringLiteral("DS_TP_CONTATO"), 35},
             {QStringLiteral("Motivo"), QStringLiteral("DS_MOTIVO"), 75}});
    resumo(QStringLiteral("Quantidade de clientes - "), QStringLiteral("000,000"));
}

QString TfrmRelatorioContatoRepresentante::sql(const Filtro& f) {
    // The person is left-joined, but the representative condition is on `cp`. With that filter
    // set, only contacts whose person matches are kept.
    QString s =
        QStringLiteral("select mc.id_contato, mc.dt_contato, mc.ds_motivo, ttc.ds_tp_contato, cp.nm_pesquisa"
                       " from mov_contato mc"
                       " left join cad_pessoa cp on cp.id_pessoa = mc.id_pessoa"
                       " left join tab_tp_contato ttc on ttc.id_tp_contato = mc.id_tp_contato"
                       " where 1=1");
    if (f.idRepresentante)
        s += QStringLiteral(" and  cp.id_representante = %1").arg(*f.idRepresentante);
    if (f.idTipoContato)
        s += QStringLiteral(" and mc.id_tp_contato = %1").arg(*f.idTipoContato);
    // Unlike the optional filters, the date range is always applied.
    s += QStringLiteral(" and mc.dt_contato between ") + RelatoriosComerciais::entreDatas(f.inicial, f.final);
    // `id_contato` breaks ties between contacts on the same date.
    return s + QStringLiteral(" order by mc.dt_contato, mc.id_contato");
}

bool TfrmRelatorioContatoRepresentante::abre(const Filtro& filtro) {
    consulta.setSql(sql(filtro));
    return RelatorioLista::abre();
}
