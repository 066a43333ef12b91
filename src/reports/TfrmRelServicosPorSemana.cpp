/*
 * Turns the per-week query into a pivot that the bands print. The constructor creates the
 * in-memory table's structure first, so the fields bound to it exist. `abre` then runs the query,
 * copies its rows into `mmServicosPorSemana` and closes it. Every band reads the memory table,
 * never the query. Each of the seven value columns, six weeks and "TotalSemanas", gets a detail
 * field and a summary sum at the same x and width.
 */
#include "TfrmRelServicosPorSemana.h"

#include "reports/RelatorioServicos.h"

namespace {

const QString Mascara = QStringLiteral("#,##0.00");
constexpr double ColSetor = 12, ColServico = 45, ColSemana = 84, LargSemana = 14.5;

// Builds the pivot column name, padded to two digits: 3 gives "Semana03".
QString semana(int s) {
    return QStringLiteral("Semana%1").arg(s, 2, 10, QChar(u'0'));
}

} // namespace

TfrmRelServicosPorSemana::TfrmRelServicosPorSemana(Transaction& transaction, const QString& nomeSistema)
    : TfrmRelFortesPadrao(transaction, nomeSistema), IBQ_ServicosPorSemana(transaction) {
    setTitulo(QStringLiteral("Serviços Prestados por Semana"));
    RelatorioServicos::criaTabelaSemanas(mmServicosPorSemana);
    const double w = RLReport1.printableSize().width();
    const double y = AlturaCabecalho;
    // The extra 18 of header height holds the customer line at +0, the period line at +5, the
    // column titles at +12 and a rule at +16.5.
    RLBand1.height = y + 18;
    RLBand1.addText(0, y, QStringLiteral("Cliente :"), 0, 9, true);
    lbNomeCliente = &RLBand1.addText(18, y, QString(), w - 18, 9);
    lbNomeCliente->name = QStringLiteral("lbNomeCliente");
    RLBand1.addText(0, y + 5, QStringLiteral("Período :"), 0, 9, true);
    lbPeriodo = &RLBand1.addText(18, y + 5, QString(), 100, 9);
    lbPeriodo->name = QStringLiteral("lbPeriodo");
    const double t = y + 12;
    RLBand1.addText(0, t, QStringLiteral("Sede"), 0, 8, true);
    RLBand1.addText(ColSetor, t, QStringLiteral("Setor"), 0, 8, true);
    RLBand1.addText(ColServico, t, QStringLiteral("Serviço"), 0, 8, true);
    // The week titles step by 14.5 from 84: week 1 at 84 and week 6 at 156.5. "TOTAL" starts at
    // 171 and runs to the margin.
    for (int s = 1; s <= 6; ++s)
        RLBand1
            .addText(ColSemana + (s - 1) * LargSemana, t, QStringLiteral("Semana %1").arg(s), LargSemana, 8,
                     true)
            .setAlignment(Qt::AlignRight);
    RLBand1
        .addText(ColSemana + 6 * LargSemana, t, QStringLiteral("TOTAL"), w - ColSemana - 6 * LargSemana, 8,
                 true)
        .setAlignment(Qt::AlignRight);
    RLBand1.addLine(0, t + 4.5, w, t + 4.5);

    MemTable& mm = mmServicosPorSemana;
    report::DataBand& d = RLReport1.addData(&mm, QStringLiteral("Detalhe"));
    d.detail.height = 4.5;
    d.detail.addField(0, 0.3, ColSetor - 1, mm, QStringLiteral("cd_sede")).setFont(8);
    d.detail.addField(ColSetor, 0.3, ColServico - ColSetor - 1, mm, QStringLiteral("nm_setor"))
        .setFont(8)
        .clip = true;
    d.detail.addField(ColServico, 0.3, ColSemana - ColServico - 1, mm, QStringLiteral("nm_servico"))
        .setFont(8)
        .clip = true;
    report::Band& soma = RLReport1.summary;
    soma.height = 7;
    soma.addLine(0, 0.5, w, 0.5);
    soma.addText(0, 1.5, QStringLiteral("TOTAL GERAL"), 0, 8, true);
    // For s = 7 the column is "TotalSemanas", at x 171 with the remaining width. The detail field
    // and its grand total share x and width so they stay aligned.
    for (int s = 1; s <= 7; ++s) {
        const QString campo = s <= 6 ? semana(s) : QStringLiteral("TotalSemanas");
        const double x = ColSemana + (s - 1) * LargSemana;
        const double largura = s <= 6 ? LargSemana : w - x;
        d.detail.addField(x, 0.3, largura, mm, campo, Mascara).setFont(8).setAlignment(Qt::AlignRight);
        report::addTotal(soma, x, 1.5, largura, RLReport1.addSum(d, campo), Mascara)
            .setFont(8, true)
            .setAlignment(Qt::AlignRight);
    }
}

// The dates are bound as parameters, while the customer id goes into the SQL text. The result
// reflects the pivot, not the query.
bool TfrmRelServicosPorSemana::abre(qint64 idPessoa, const QDate& inicial, const QDate& final) {
    IBQ_ServicosPorSemana.close();
    IBQ_ServicosPorSemana.setSql(RelatorioServicos::sqlServicosPorSemana(idPessoa));
    IBQ_ServicosPorSemana.setParam(QStringLiteral("dt_inicial"), inicial);
    IBQ_ServicosPorSemana.setParam(QStringLiteral("dt_final"), final);
    IBQ_ServicosPorSemana.open();
    RelatorioServicos::pivotaSemanas(IBQ_ServicosPorSemana, mmServicosPorSemana);
    IBQ_ServicosPorSemana.close();
    return !mmServicosPorSemana.isEmpty();
}
