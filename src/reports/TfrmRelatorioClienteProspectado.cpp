/*
 * A customer list built on `RelatorioLista`. The constructor declares the columns and a count
 * summary. `sql` assembles the query from the filter, and `abre` sets it on `consulta` before
 * handing over to the base.
 */
#include "TfrmRelatorioClienteProspectado.h"

#include "reports/RelatoriosComerciais.h"

TfrmRelatorioClienteProspectado::TfrmRelatorioClienteProspectado(Transaction& transaction,
                                                                 const QString& nomeSistema)
    : RelatorioLista(transaction, nomeSistema, QStringLiteral("Relatório de Clientes Prospectados")) {
    // The same date mask is used for the registration and situation columns.
    const QString data = QStringLiteral("dd/mm/yyyy");
    colunas({{QStringLiteral("Cadastro"), QStringLiteral("DT_CADASTRO"), 20, data},
             {QStringLiteral("Cliente"), QStringLiteral("PESSOA"), 62},
             {QStringLiteral("Situação"), QStringLiteral("DS_ST_CLIENTE"), 36},
             {QStringLiteral("Data Sit."), QStringLiteral("DT_SITUACAO"), 20, data},
             {QStringLiteral("Representante"), QStringLiteral("REPRESENTANTE"), 52}});
    resumo(QStringLiteral("Quantidade de clientes - "), QStringLiteral("000,000"));
}

QString TfrmRelatorioClienteProspectado::sql(const Filtro& f) {
    using namespace RelatoriosComerciais;
    // "where 1=1" lets every optional condition be appended with " and". The representative join
    // also requires `ct_represent = 'S'`; when it fails, the customer is still listed, with an
    // empty representative.
    QString s = QStringLiteral(
        "select cp.id_pessoa, cp.dt_cadastro, cp.dt_situacao, tsc.ds_st_cliente, cp.nm_pesquisa as pessoa,"
        " rep.nm_pesquisa as representante"
        " from cad_pessoa cp"
        " left join tab_st_cliente tsc on tsc.id_st_cliente = cp.id_st_cliente"
        " left join cad_pessoa rep on rep.id_pessoa = cp.id_representante and rep.ct_represent = 'S'"
        " where 1=1 and cp.ct_cliente = 'S'");
    // The ids go into the SQL text as numbers.
    if (f.idRepresentante)
        s += QStringLiteral(" and cp.ID_REPRESENTANTE = %1").arg(*f.idRepresentante);
    // Date ranges apply only when their flag is set; by default only the registration range is
    // used.
    if (f.porCadastro)
        s += QStringLiteral(" and cp.dt_cadastro between ") + entreDatas(f.cadastroInicial, f.cadastroFinal);
    if (f.porSituacao)
        s += QStringLiteral(" and cp.dt_situacao between ") + entreDatas(f.situacaoInicial, f.situacaoFinal);
    if (f.idSituacao)
        s += QStringLiteral(" and tsc.id_st_cliente = %1").arg(*f.idSituacao);
    // `id_pessoa` comes last to break ties between customers registered on the same date with the
    // same search name.
    return s + QStringLiteral(" order by cp.dt_cadastro, cp.nm_pesquisa, cp.id_pessoa");
}

bool TfrmRelatorioClienteProspectado::abre(const Filtro& filtro) {
    consulta.setSql(sql(filtro));
    return RelatorioLista::abre();
}
