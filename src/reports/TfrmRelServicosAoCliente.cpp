/*
 * Lays out the services report on the common frame. A detail band over `IBQ_ServicosAoCliente` is
 * nested in site and sector groups, each with its own sum of `VL_PRECO_TOTAL`. A second data band
 * over `IBQ_ResumoCliente` follows with the customer total. The helpers `titulosColunas`, `linha`
 * and `total` share the column constants, so titles, rows and totals line up in both bands. `abre`
 * rebuilds and reopens both queries from the filter.
 */
#include "TfrmRelServicosAoCliente.h"

namespace {

// Unit prices keep their eight decimals; values are money, in cents.
const QString MascaraPreco = QStringLiteral("###,##0.00000000");
// Money and quantities both print with two decimals, while unit prices keep eight.
const QString MascaraValor = QStringLiteral("###,##0.00");
const QString MascaraQtde = QStringLiteral("###,##0.00");

// Columns: service, charge type, quantity, unit price, total.
constexpr double ColServico = 2, ColCobranca = 62, ColQtde = 92, ColPreco = 120, ColTotal = 155;
// The columns leave a 2-unit gap between them: quantity runs from 92 to 118, price from 120 to
// 153, and total from 155 to 190.
constexpr double LargQtde = 26, LargPreco = 33, LargTotal = 35;

// Used by both the sector header and the summary header, so the column titles stay over the fields
// that `linha` places.
void titulosColunas(report::Band& b, double topo) {
    b.addText(ColServico, topo, QStringLiteral("Serviço"), 0, 8, true);
    b.addText(ColCobranca, topo, QStringLiteral("Tipo Cobrança "), 0, 8, true);
    b.addText(ColQtde, topo, QStringLiteral("Qtde."), LargQtde, 8, true).setAlignment(Qt::AlignRight);
    b.addText(ColPreco, topo, QStringLiteral("Preço Unit."), LargPreco, 8, true).setAlignment(Qt::AlignRight);
    b.addText(ColTotal, topo, QStringLiteral("Preço Total "), LargTotal, 8, true)
        .setAlignment(Qt::AlignRight);
}

// `qtde` names the quantity column because the two datasets name it differently ("QT_SERVICO" and
// "QT_SERVICO_TOTAL"). The band's height is also set here, to 5.
void linha(report::Band& b, Dataset& ds, const QString& qtde) {
    b.height = 5;
    b.addField(ColServico, 0.5, 58, ds, QStringLiteral("NM_SERVICO")).setFont(8).clip = true;
    b.addField(ColCobranca, 0.5, 28, ds, QStringLiteral("NM_TP_COB")).setFont(8).clip = true;
    b.addField(ColQtde, 0.5, LargQtde, ds, qtde, MascaraQtde).setFont(8).setAlignment(Qt::AlignRight);
    b.addField(ColPreco, 0.5, LargPreco, ds, QStringLiteral("VL_PRECO_UN"), MascaraPreco)
        .setFont(8)
        .setAlignment(Qt::AlignRight);
    b.addField(ColTotal, 0.5, LargTotal, ds, QStringLiteral("VL_PRECO_TOTAL"), MascaraValor)
        .setFont(8)
        .setAlignment(Qt::AlignRight);
}

// The label starts at 90 and is 63 wide, so its right-aligned text ends at 153, where the price
// column ends, just left of the sum at `ColTotal`.
void total(report::Band& b, double topo, const QString& rotulo, const report::Aggregate& soma) {
    b.addText(ColPreco - 30, topo, rotulo, 63, 8, true).setAlignment(Qt::AlignRight);
    report::addTotal(b, ColTotal, topo, LargTotal, soma, MascaraValor)
        .setFont(8, true)
        .setAlignment(Qt::AlignRight);
}

} // namespace

TfrmRelServicosAoCliente::TfrmRelServicosAoCliente(Transaction& transaction, const QString& nomeSistema)
    : TfrmRelFortesPadrao(transaction, nomeSistema), IBQ_ServicosAoCliente(transaction),
      IBQ_ResumoCliente(transaction) {
    setTitulo(QStringLiteral("Serviços Prestados ao Cliente"));
    const double w = RLReport1.printableSize().width();
    const double y = AlturaCabecalho;
    RLBand1.height = y + 11;
    RLBand1.addText(0, y, QStringLiteral("Período :"), 0, 9, true);
    // The period and customer labels are created empty; the code that uses the report fills them.
    lbPeriodo = &RLBand1.addText(18, y, QString(), 100, 9);
    lbPeriodo->name = QStringLiteral("lbPeriodo");
    RLBand1.addText(0, y + 5, QStringLiteral("Cliente :"), 0, 9, true);
    lbNomeCliente = &RLBand1.addText(18, y + 5, QString(), w - 18, 9);
    lbNomeCliente->name = QStringLiteral("lbNomeCliente");

    report::DataBand& d = RLReport1.addData(&IBQ_ServicosAoCliente, QStringLiteral("Detalhe"));
    // The site group breaks on `CD_SEDE`. The sector group breaks on the pair `CD_SEDE;CD_SETOR`,
    // so a repeated sector code under a new site still starts a new sector.
    report::Group& sede = d.addGroup(QStringLiteral("GrupoSede"), QStringLiteral("CD_SEDE"));
    report::Group& setor = d.addGroup(QStringLiteral("GrupoSetor"), QStringLiteral("CD_SEDE;CD_SETOR"));
    // Each sum is tied to its group, which gives the per-site and per-sector totals that the
    // footers print.
    const report::Aggregate& somaSede = RLReport1.addSum(d, QStringLiteral("VL_PRECO_TOTAL"), &sede);
    const report::Aggregate& somaSetor = RLReport1.addSum(d, QStringLiteral("VL_PRECO_TOTAL"), &setor);

    sede.header.height = 8;
    sede.header.addRect(QRectF(0, 1.5, w, 6), QColor(0xd3, 0xd3, 0xd3), 0);
    sede.header.addText(2, 2.5, QStringLiteral("Sede:"), 0, 9, true);
    sede.header.addField(14, 2.5, 20, IBQ_ServicosAoCliente, QStringLiteral("CD_SEDE")).setFont(9, true);
    sede.header.addText(40, 2.5, QStringLiteral("Centro de Custo:"), 0, 9, true);
    sede.header.addField(70, 2.5, 40, IBQ_ServicosAoCliente, QStringLiteral("CUSTO_SEDE")).setFont(9, true);
    sede.footer.height = 8;
    total(sede.footer, 1.5, QStringLiteral("TOTAL DA SEDE:"), somaSede);

    setor.header.height = 12;
    setor.header.addText(2, 1.5, QStringLiteral("Setor:"), 0, 9, true);
    setor.header.addField(14, 1.5, 10, IBQ_ServicosAoCliente, QStringLiteral("CD_SETOR"));
    setor.header.addField(25, 1.5, 70, IBQ_ServicosAoCliente, QStringLiteral("NM_SETOR"));
    setor.header.addText(100, 1.5, QStringLiteral("Centro de Custo:"), 0, 9, true);
    setor.header.addField(130, 1.5, 40, IBQ_ServicosAoCliente, QStringLiteral("CUSTO_SETOR"));
    // The column titles go in the sector header, so they are printed again at every sector.
    titulosColunas(setor.header, 7);
    setor.header.addLine(0, 11.5, w, 11.5);
    setor.footer.height = 16;
    // The rule covers only the quantity-to-total columns, above the sector total.
    setor.footer.addLine(ColQtde, 0.5, w, 0.5);
    total(setor.footer, 1.5, QStringLiteral("TOTAL DO SETOR:"), somaSetor);
    // The footer height of 16 leaves room for the signature line at y 10, below the total.
    setor.footer.addText(2, 10, QStringLiteral("Ass. Resp. Setor: __________________________________"), 0, 9);

    linha(d.detail, IBQ_ServicosAoCliente, QStringLiteral("QT_SERVICO"));

    // The customer's summary after all the sites.
    report::DataBand& r = RLReport1.addData(&IBQ_ResumoCliente, QStringLiteral("ResumoCliente"));
    // This sum has no group, so it adds the whole summary dataset and gives the customer total.
    const report::Aggregate& somaCliente = RLReport1.addSum(r, QStringLiteral("VL_PRECO_TOTAL"));
    r.header.height = 14;
    r.header.addRect(QRectF(0, 2, w, 6), QColor(0xd3, 0xd3, 0xd3), 0);
    r.header.addText(2, 3, QStringLiteral("RESUMO DO CLIENTE"), 0, 10, true);
    titulosColunas(r.header, 9);
    r.header.addLine(0, 13.5, w, 13.5);
    r.repeatHeader = true;
    linha(r.detail, IBQ_ResumoCliente, QStringLiteral("QT_SERVICO_TOTAL"));
    r.footer.height = 8;
    r.footer.addLine(ColQtde, 0.5, w, 0.5);
    total(r.footer, 1.5, QStringLiteral("TOTAL DO CLIENTE:"), somaCliente);
}

// Each query is closed before its SQL is replaced and reopened. Only the services query decides
// the result; the summary is opened either way.
bool TfrmRelServicosAoCliente::abre(const RelatorioServicos::FiltroAoCliente& filtro) {
    IBQ_ServicosAoCliente.close();
    IBQ_ServicosAoCliente.setSql(RelatorioServicos::sqlServicosAoCliente(filtro));
    IBQ_ServicosAoCliente.open();
    IBQ_ResumoCliente.close();
    IBQ_ResumoCliente.setSql(RelatorioServicos::sqlResumoCliente(filtro));
    IBQ_ResumoCliente.open();
    return !IBQ_ServicosAoCliente.isEmpty();
}
