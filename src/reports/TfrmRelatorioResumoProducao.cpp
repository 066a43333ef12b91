/*
 * Builds the production-summary list: three header lines, seven columns and a summary band with
 * the grand total. Quantity and row value are computed per row by lambdas reading the current
 * query row, and the same valorLinha feeds the sum, so the printed total adds up the printed
 * values. abre rebuilds the SQL from the filter and binds the period before opening.
 */
#include "TfrmRelatorioResumoProducao.h"

#include "dataset/DisplayFormat.h"

#include <algorithm>

TfrmRelatorioResumoProducao::TfrmRelatorioResumoProducao(Transaction& transaction, const QString& nomeSistema)
    : RelatorioLista(transaction, nomeSistema, QStringLiteral("Relatório de Resumo de Produção")) {
    // Header lines start blank; the pointers let the caller fill them.
    lblCliente = &linhaCabecalho(QString());
    lblServico = &linhaCabecalho(QString());
    lblPeriodo = &linhaCabecalho(QString());
    colunas({
        {QStringLiteral("Código"), QStringLiteral("CD_PESSOA"), 18},
        {QStringLiteral("Cliente"), QStringLiteral("NM_PESSOA"), 46},
        {QStringLiteral("Descrição do Serviço"), QStringLiteral("NM_SERVICO"), 36},
        // Normal, complement and excess rows of one service told apart.
        {QStringLiteral("Tipo Cobrança"), QStringLiteral("NM_TP_COB"), 22},
        // Whole units as "###,##0"; a service counted in fractions (hours) keeps its decimals, so that
        // 2,25 hours do not print as 2 beside their value.
        {QStringLiteral("Qtde"), QString(), 20, QString(), Qt::AlignRight,
         [this] {
             // QT_DECIMAIS 2 gives the mask "###,##0.00"; more than 8 is capped at 8, and 0 or
             // less prints whole units.
             const qint64 decimais = consulta.fieldByName(QStringLiteral("QT_DECIMAIS")).asInt64();
             return displayformat::formatNumber(
                 consulta.fieldByName(QStringLiteral("QT_SERVICO")).asDecimal(),
                 decimais > 0 ? QStringLiteral("###,##0.") +
                                    QString(static_cast<int>(std::min<qint64>(decimais, 8)), u'0')
                              : QStringLiteral("###,##0"));
         }},
        {QStringLiteral("Preço Unit."), QStringLiteral("VL_PRECO_UN"), 24, QStringLiteral("###,##0.00000000"),
         Qt::AlignRight},
        {QStringLiteral("Valor Total"), QString(), 24, QString(), Qt::AlignRight,
         [this] { return displayformat::formatNumber(valorLinha(), QStringLiteral("###,##0.00")); }},
    });
    report::DataBand& d = *QuickRep1.body().front();
    // The sum adds valorLinha per row of the first body data band rather than a stored field.
    total = &QuickRep1.addSum(d, [this] { return valorLinha(); });
    report::Band& s = QuickRep1.summary;
    // The total block sits at the right edge: rule and label start at w-60, and the value box
    // spans from w-49 to w-1.
    const double w = QuickRep1.printableSize().width();
    s.height = 8;
    s.addLine(w - 60, 1, w, 1);
    s.addText(w - 60, 2.5, QStringLiteral("Total:"), 0, 9, true);
    report::addTotal(s, w - 49, 2.5, 48, *total, QStringLiteral("#,###,##0.00"))
        .setFont(9, true)
        .setAlignment(Qt::AlignRight)
        .setName(QStringLiteral("qrlTotal"));
}

// Computed in Decimal from whichever row is current, e.g. 2.25 × 10.00000000 gives 22.5.
Decimal TfrmRelatorioResumoProducao::valorLinha() const {
    return consulta.fieldByName(QStringLiteral("QT_SERVICO")).asDecimal() *
           consulta.fieldByName(QStringLiteral("VL_PRECO_UN")).asDecimal();
}

QString TfrmRelatorioResumoProducao::sql(const Filtro& f) {
    QString s =
        QStringLiteral(" select pe.cd_pessoa, pe.nm_pessoa, ts.nm_servico, mrf.qt_servico, mrf.vl_preco_un,"
                       " ts.qt_decimais, cob.nm_tp_cob"
                       " from mov_resumo_fat mrf"
                       " inner join cad_pessoa pe on (pe.id_pessoa = mrf.id_pessoa)"
                       " inner join tab_servico ts on (ts.id_servico = mrf.id_servico)"
                       " left join fix_tp_cob cob on (cob.id_tp_cob = mrf.id_tp_cob)"
                       " where mrf.dt_inicial >= :dt_inicial and mrf.dt_final <= :dt_final");
    // Tests has_value, so an id of 0 still adds its filter; only an empty optional leaves it out.
    if (f.idPessoa)
        s += QStringLiteral(" and mrf.id_pessoa = %1").arg(*f.idPessoa);
    if (f.idServico)
        s += QStringLiteral(" and mrf.id_servico = %1").arg(*f.idServico);
    // Ordering by service id after the name keeps two services with the same name apart; charge
    // type, then start date, orders each service's rows.
    return s + QStringLiteral(
                   " order by pe.cd_pessoa, ts.nm_servico, mrf.id_servico, mrf.id_tp_cob, mrf.dt_inicial");
}

bool TfrmRelatorioResumoProducao::abre(const Filtro& f) {
    consulta.close();
    consulta.setSql(sql(f));
    consulta.setParam(QStringLiteral("dt_inicial"), f.inicial);
    consulta.setParam(QStringLiteral("dt_final"), f.final);
    return RelatorioLista::abre();
}
