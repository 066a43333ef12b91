/*
 * Builds a one-query list report in layers. The constructor puts the logo and title in the page
 * header and adds the detail band and a row count over `consulta`. linhaCabecalho and then colunas
 * stack further header lines, each moving m_topo down and growing the header to it, and resumo
 * adds the count line. colunas must come after every linhaCabecalho, because it places the column
 * titles at the current m_topo. abre runs the query. prepara loads the company logo, adds the
 * standard footer unless one was built, and lays the pages out.
 */
#include "RelatorioLista.h"

#include "dataset/DisplayFormat.h"

RelatorioLista::RelatorioLista(Transaction& transaction, const QString& nomeSistema, const QString& titulo,
                               QPageLayout::Orientation orientacao)
    : consulta(transaction), m_transaction(transaction), m_nomeSistema(nomeSistema) {
    QuickRep1.title = titulo;
    QuickRep1.setPage(QPageSize::A4, orientacao, QMarginsF(10, 10, 10, 10));
    const double w = QuickRep1.printableSize().width();
    report::Band& h = QuickRep1.pageHeader;
    imgLogoMarca = &h.addImage(QRectF(0, 0, 36, 16), QImage(), Qt::KeepAspectRatio);
    imgLogoMarca->name = QStringLiteral("imgLogoMarca");
    lblTitulo = &h.addText(40, 4, titulo, w - 80, 13, true);
    lblTitulo->alignment = Qt::AlignHCenter | Qt::AlignTop;
    lblTitulo->name = QStringLiteral("lblTitulo");
    // m_topo is where the next header line goes: 18 mm, just below the 16 mm high logo.
    m_topo = 18;
    h.height = m_topo;
    report::DataBand& d = QuickRep1.addData(&consulta, QStringLiteral("Detalhe"));
    m_contagem = &QuickRep1.addCount(d);
}

report::Element& RelatorioLista::linhaCabecalho(const QString& texto) {
    report::Element& e = QuickRep1.pageHeader.addText(0, m_topo, texto, QuickRep1.printableSize().width(), 9);
    // Each extra header line takes 5 mm; two lines starting at 18 leave m_topo at 28.
    m_topo += 5;
    QuickRep1.pageHeader.height = m_topo;
    return e;
}

void RelatorioLista::colunas(const QList<Coluna>& colunas) {
    report::Band& h = QuickRep1.pageHeader;
    // Uses the first data band, which is the one the constructor added.
    report::Band& d = QuickRep1.body().front()->detail;
    const double w = QuickRep1.printableSize().width();
    const double t = m_topo + 1;
    h.addLine(0, t, w, t);
    d.height = 4.6;
    double x = 0;
    // Each column starts where the previous one ended, and its text is 1 mm narrower than its
    // width to leave a gap. With widths 20 and 30, the second column starts at x = 20 and its text
    // is 29 mm wide.
    for (const Coluna& c : colunas) {
        h.addText(x, t + 1, c.titulo, c.largura - 1, 8, true).setAlignment(c.alinhamento).clip = true;
        // A column with an expression prints that expression; otherwise it prints the query field
        // with its mask.
        report::Element& e = c.expressao ? d.addExpression(x, 0.3, c.largura - 1, c.expressao)
                                         : d.addField(x, 0.3, c.largura - 1, consulta, c.campo, c.mascara);
        e.setFont(8).setAlignment(c.alinhamento).clip = true;
        x += c.largura;
    }
    h.addLine(0, t + 5.5, w, t + 5.5);
    // The titles sit between two rules 5.5 mm apart. With m_topo 18, t is 19, the lower rule is at
    // 24.5 and the header ends at 25.5.
    m_topo = t + 6.5;
    h.height = m_topo;
}

void RelatorioLista::resumo(const QString& rotulo, const QString& mascara) {
    report::Band& s = QuickRep1.summary;
    const double w = QuickRep1.printableSize().width();
    s.height = 8;
    s.addLine(0, 1, w, 1);
    s.addExpression(
         0, 2.5, w,
         [this, rotulo, mascara] { return rotulo + formataContagem(m_contagem->count(), mascara); })
        .setFont(9, true)
        .setName(QStringLiteral("lblResumo"));
}

bool RelatorioLista::abre() {
    consulta.close();
    consulta.open();
    return !consulta.isEmpty();
}

report::PageModel RelatorioLista::prepara() {
    const ParametrosRelatorio p = ParametrosRelatorio::le(m_transaction, m_nomeSistema);
    imgLogoMarca->image = p.logo;
    // A report that already built its own footer (nonzero height) keeps it.
    if (!QuickRep1.pageFooter.height)
        montaRodapePadrao(QuickRep1, p);
    return QuickRep1.prepare();
}

QString RelatorioLista::formataContagem(qint64 linhas, const QString& mascara) {
    return displayformat::formatNumber(Decimal::fromInt(linhas), mascara);
}
