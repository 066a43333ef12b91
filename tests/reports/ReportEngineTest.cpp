/*
 * Exercises the report engine on in-memory tables. Each test builds a Report from bands, groups,
 * aggregates and sub-reports, then calls prepare to lay it out into a PageModel. It checks the
 * texts in print order, the page each one lands on and their positions in millimetres from the
 * printable area's corner. PageRenderer then draws that model onto an image or writes it as PDF,
 * and the PDF's text, page size and word coordinates are read back through pdftotext and the
 * support helpers.
 */
#include "ReportTestSupport.h"

#include "dataset/DisplayFormat.h"
#include "dataset/MemTable.h"
#include "reports/engine/Report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace report;

namespace {

// A customer list of `n` rows in `grupos` cities, ordered by city.
struct Clientes {
    MemTable t;
    // Rows are numbered from 1. The city formula (i - 1) × grupos / n + 1 keeps each city
    // contiguous: with n 9 and grupos 3, customers 1–3 get city 1, 4–6 city 2 and 7–9 city 3.
    // VALOR is i × 100,50, so customer 12 holds 1.206,00. With n 0 the table is left open and
    // empty.
    explicit Clientes(int n, int grupos = 1) {
        t.addField(QStringLiteral("ID"), ColumnType::Integer);
        t.addField(QStringLiteral("NOME"), ColumnType::VarChar, 40);
        t.addField(QStringLiteral("CIDADE"), ColumnType::VarChar, 20);
        t.addNumericField(QStringLiteral("VALOR"), 18, 2);
        t.addField(QStringLiteral("DATA"), ColumnType::Date);
        t.open();
        for (int i = 1; i <= n; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("ID")).setAsInteger(i);
            t.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Cliente %1").arg(i));
            t.fieldByName(QStringLiteral("CIDADE"))
                .setAsString(QStringLiteral("Cidade %1").arg((i - 1) * grupos / n + 1));
            t.fieldByName(QStringLiteral("VALOR")).setAsDecimal(Decimal(i * 10050, 2));
            t.fieldByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 3, 5));
            t.post();
        }
    }
};

// A fixed clock, so the footer's print time always reads 13/12/2026 10:05.
QDateTime relogio() {
    return QDateTime(QDate(2026, 12, 13), QTime(10, 5, 33));
}

// A listing with a page header holding its column titles, a footer with the page number and one
// 10 mm line per row.
struct Listagem {
    // The footer lambdas capture this, so a Listagem must stay where it was built; a copy would
    // still read the original's r.
    Report r;
    DataBand* dados;
    explicit Listagem(DatasetBase& ds) {
        r.clock = relogio;
        r.pageHeader.height = 12;
        r.pageHeader.addText(0, 2, QStringLiteral("Nome"), 0, 9, true);
        r.pageHeader.addText(100, 2, QStringLiteral("Valor"), 0, 9, true);
        r.pageFooter.height = 8;
        // Evaluated for each page, so pageNumber yields that page's number.
        r.pageFooter.addExpression(0, 1, 60,
                                   [this] { return QStringLiteral("Página %1").arg(r.pageNumber()); });
        r.pageFooter.addExpression(100, 1, 60, [this] {
            return QStringLiteral("Data: ") + r.printTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        });
        dados = &r.addData(&ds);
        dados->detail.height = 10;
        dados->detail.addField(0, 1, 90, ds, QStringLiteral("NOME"));
        // The mask and the right alignment are what the first test checks on "1.206,00".
        dados->detail.addField(100, 1, 40, ds, QStringLiteral("VALOR"), QStringLiteral("#,##0.00"))
            .setAlignment(Qt::AlignRight);
    }
};

} // namespace

class ReportEngine : public ::testing::Test {
protected:
    // Ensures a Qt application exists before any layout or rendering.
    void SetUp() override { ensureApplication(); }
};

TEST_F(ReportEngine, DetailOverSeveralPagesRepeatsThePageHeaderAndNumbersThePages) {
    Clientes c(60);
    Listagem l(c.t);
    const PageModel m = l.r.prepare();

    // 277 mm less header (12) and footer (8): 25 rows of 10 mm a page.
    ASSERT_EQ(m.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        esperaPosicao(m, QStringLiteral("Nome"), 0, 2, p);
        // The footer band starts at 277 - 8 = 269 mm, and its text sits 1 mm into it.
        esperaPosicao(m, QStringLiteral("Página %1").arg(p + 1), 0, 277 - 8 + 1, p);
        EXPECT_TRUE(m.findText(QStringLiteral("Data: 13/12/2026 10:05"), p));
    }
    esperaPosicao(m, QStringLiteral("Cliente 1"), 0, 13, 0);
    // Row 25 is the last on page 1, at 12 + 24 × 10 + 1 = 253 mm.
    esperaPosicao(m, QStringLiteral("Cliente 25"), 0, 12 + 24 * 10 + 1, 0);
    esperaPosicao(m, QStringLiteral("Cliente 26"), 0, 13, 1);
    // Page 3 holds rows 51 to 60, so row 60 is its tenth, at 12 + 9 × 10 + 1 = 103 mm.
    esperaPosicao(m, QStringLiteral("Cliente 60"), 0, 12 + 9 * 10 + 1, 2);
    // The display mask, right-aligned in its frame.
    const PageElement* valor = m.findText(QStringLiteral("1.206,00"));
    ASSERT_TRUE(valor);
    EXPECT_EQ(valor->alignment & Qt::AlignRight, Qt::AlignRight);
    // 60 × 100,50 = 6.030,00 falls on the third page, index 2.
    EXPECT_EQ(m.pageOf(QStringLiteral("6.030,00")), 2);
}

TEST_F(ReportEngine, GroupTotalsResetAndFootersCloseTheirGroup) {
    Clientes c(9, 3); // three cities of three customers
    Report r;
    DataBand& d = r.addData(&c.t);
    d.detail.height = 5;
    d.detail.addField(10, 0, 50, c.t, QStringLiteral("NOME"));
    Group& cidade = d.addGroup(QStringLiteral("grpCidade"), QStringLiteral("CIDADE"));
    cidade.header.height = 5;
    cidade.header.addField(0, 0, 50, c.t, QStringLiteral("CIDADE"));
    // The sum and count given the group reset at each city; geral has no group and runs over all
    // rows.
    Aggregate& soma = r.addSum(d, QStringLiteral("VALOR"), &cidade);
    Aggregate& linhas = r.addCount(d, &cidade);
    Aggregate& geral = r.addSum(d, QStringLiteral("VALOR"));
    cidade.footer.height = 5;
    cidade.footer.addExpression(0, 0, 80, [&] {
        // The footer still sees the last row of its group.
        return QStringLiteral("Total %1: %2 em %3")
            .arg(c.t.fieldByName(QStringLiteral("CIDADE")).asString(),
                 displayformat::formatNumber(soma.value(), QStringLiteral("#,##0.00")))
            .arg(linhas.count());
    });
    r.summary.height = 5;
    r.summary.addExpression(0, 0, 80, [&] {
        return QStringLiteral("Geral: ") +
               displayformat::formatNumber(geral.value(), QStringLiteral("#,##0.00"));
    });

    const PageModel m = r.prepare();
    ASSERT_EQ(m.pageCount(), 1);
    // City 1: 100,50 + 201,00 + 301,50 = 603,00. City 2: (4 + 5 + 6) × 100,50 = 1.507,50. All
    // rows: 45 × 100,50 = 4.522,50.
    EXPECT_EQ(m.texts(0),
              (QStringList{"Cidade 1", "Cliente 1", "Cliente 2", "Cliente 3", "Total Cidade 1: 603,00 em 3",
                           "Cidade 2", "Cliente 4", "Cliente 5", "Cliente 6", "Total Cidade 2: 1.507,50 em 3",
                           "Cidade 3", "Cliente 7", "Cliente 8", "Cliente 9", "Total Cidade 3: 2.412,00 em 3",
                           "Geral: 4.522,50"}));
    // City 1 takes 5 + 15 + 5 = 25 mm and city 2's header and rows take 20 mm more, so its footer
    // starts at 45 mm.
    esperaPosicao(m, QStringLiteral("Total Cidade 2: 1.507,50 em 3"), 0, 45);
}

TEST_F(ReportEngine, GroupWithNewPageAndNestedGroups) {
    Clientes c(6, 2);
    Report r;
    r.pageHeader.height = 6;
    r.pageHeader.addText(0, 0, QStringLiteral("Listagem"));
    DataBand& d = r.addData(&c.t);
    d.detail.height = 5;
    d.detail.addField(20, 0, 50, c.t, QStringLiteral("NOME"));
    Group& cidade = d.addGroup(QStringLiteral("grpCidade"), QStringLiteral("CIDADE"));
    // newPage starts each city on its own page under the page header, which is why city 2's header
    // lands at 6 mm on page index 1.
    cidade.newPage = true;
    cidade.header.height = 5;
    cidade.header.addField(0, 0, 50, c.t, QStringLiteral("CIDADE"));
    // An inner group on the parity of the key: breaks within each city.
    Group& par = d.addGroup(QStringLiteral("grpPar"),
                            [&] { return QVariant(c.t.fieldByName(QStringLiteral("ID")).asInteger() / 2); });
    par.header.height = 5;
    par.header.addExpression(10, 0, 30, [&] {
        return QStringLiteral("Par %1").arg(c.t.fieldByName(QStringLiteral("ID")).asInteger() / 2);
    });

    const PageModel m = r.prepare();
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.texts(0),
              (QStringList{"Listagem", "Cidade 1", "Par 0", "Cliente 1", "Par 1", "Cliente 2", "Cliente 3"}));
    EXPECT_EQ(m.texts(1),
              (QStringList{"Listagem", "Cidade 2", "Par 2", "Cliente 4", "Cliente 5", "Par 3", "Cliente 6"}));
    esperaPosicao(m, QStringLiteral("Cidade 2"), 0, 6, 1);
}

TEST_F(ReportEngine, SubReportsPrintPerRowAndChildBandsEvenWhenEmpty) {
    Clientes mestre(2);
    Clientes vazia(0);
    Clientes itens(2);
    Report r;
    DataBand& d = r.addData(&mestre.t);
    d.detail.height = 5;
    d.detail.addField(0, 0, 50, mestre.t, QStringLiteral("NOME"));
    // Sub-reports print after each master row, in the order they were added.
    DataBand& fixos = d.addSubReport(&vazia.t);
    // For an empty table this still prints the header, the footer with a zero total and the
    // footer's child band.
    fixos.printWhenEmpty = true;
    fixos.header.height = 5;
    fixos.header.addText(0, 0, QStringLiteral("VALORES FIXOS"));
    Aggregate& totalFixo = r.addSum(fixos, QStringLiteral("VALOR"));
    fixos.footer.height = 5;
    fixos.footer.addExpression(0, 0, 60, [&] {
        return QStringLiteral("(1) TOTAL VALOR FIXO: ") +
               displayformat::formatNumber(totalFixo.value(), "###,##0.00");
    });
    fixos.footer.child().height = 5;
    fixos.footer.child().addText(0, 0, QStringLiteral("Leituras"));
    DataBand& leituras = d.addSubReport(&itens.t);
    leituras.detail.height = 5;
    leituras.detail.addField(10, 0, 50, itens.t, QStringLiteral("NOME"));
    Aggregate& soma = r.addSum(leituras, QStringLiteral("VALOR"));
    leituras.footer.height = 5;
    leituras.footer.addExpression(0, 0, 60, [&] {
        return QStringLiteral("TOTAL: ") + displayformat::formatNumber(soma.value(), "###,##0.00");
    });

    const PageModel m = r.prepare();
    const QStringList porMestre = {
        "VALORES FIXOS", "(1) TOTAL VALOR FIXO: 0,00", "Leituras", "Cliente 1", "Cliente 2", "TOTAL: 301,50"};
    // The items' total, 100,50 + 201,00 = 301,50, appears under both master rows, so a
    // sub-report's sum starts over for each master row.
    EXPECT_EQ(m.texts(0), QStringList{"Cliente 1"} + porMestre + QStringList{"Cliente 2"} + porMestre);
}

TEST_F(ReportEngine, WordWrapGrowsItsBandHooksMayLeaveBandsOutAndClipping) {
    Clientes c(2);
    Report r;
    DataBand& d = r.addData(&c.t);
    d.detail.height = 5;
    // Row 1's text needs several lines at a 30 mm width; row 2's fits in one.
    Element& memo = d.detail.addExpression(0, 0, 30, [&] {
        return c.t.fieldByName(QStringLiteral("ID")).asInteger() == 1
                   ? QStringLiteral("uma observação longa que não cabe numa linha de trinta milímetros")
                   : QStringLiteral("curta");
    });
    memo.setWordWrap(true);
    r.summary.height = 5;
    r.summary.addText(0, 0, QStringLiteral("fim"));
    int vezes = 0;
    r.summary.beforePrint = [&](Band&) { ++vezes; };

    PageModel m = r.prepare();
    const PageElement* longa =
        m.findText(QStringLiteral("uma observação longa que não cabe numa linha de trinta milímetros"));
    ASSERT_TRUE(longa);
    EXPECT_TRUE(longa->wordWrap);
    // Word wrap grew the 5 mm band to more than 10 mm.
    EXPECT_GT(longa->rect.height(), 10);
    const PageElement* curta = m.findText(QStringLiteral("curta"));
    ASSERT_TRUE(curta);
    // The next row starts at the grown element's bottom, and the summary starts 5 mm lower, after
    // that row.
    EXPECT_NEAR(curta->rect.top(), longa->rect.bottom(), 0.01);
    EXPECT_NEAR(m.findText(QStringLiteral("fim"))->rect.top(), longa->rect.bottom() + 5, 0.01);

    // Drawing never runs the layout or a hook again.
    QImage imagem(800, 1100, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    // Drawn twice at 96 dpi; the hook count staying at 1 shows drawing reuses the prepared model.
    PageRenderer(m).drawPage(p, 0, 96);
    PageRenderer(m).drawPage(p, 0, 96);
    p.end();
    EXPECT_EQ(vezes, 1);

    // A hook that clears printBand leaves the band out, and the same Report can be prepared again.
    r.summary.beforePrint = [&](Band& b) { b.printBand = false; };
    m = r.prepare();
    EXPECT_FALSE(m.findText(QStringLiteral("fim")));
}

TEST_F(ReportEngine, PdfWrittenWithoutWindowHoldsTheTextsAndThePageSize) {
    Clientes c(60);
    Listagem l(c.t);
    l.r.title = QStringLiteral("Listagem de Clientes");
    // A4 landscape is about 842 × 595 points, which the page-size pattern accepts as 841 or 842.
    l.r.setPage(QPageSize::A4, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    const PageModel m = l.r.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    QString erro;
    ASSERT_TRUE(PageRenderer(m).writePdf(path, &erro)) << erro.toStdString();
    const QString texto = textoDoPdf(path);
    // The trailing space in "Cliente 1 " keeps it from matching inside "Cliente 10" and later
    // names.
    for (const char* esperado :
         {"Cliente 1 ", "Cliente 60", "6.030,00", "Página 1", "Data: 13/12/2026 10:05"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    const QString info = infoDoPdf(path);
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"))))
        << info.toStdString();
    // The PDF's page count must equal the model's.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(m.pageCount()))));
    // The report title is looked for in the PDF's info output.
    EXPECT_TRUE(info.contains(QStringLiteral("Listagem de Clientes")));

    // A folder that does not exist: refused, and nothing left behind.
    const QString ruim = dir.filePath(QStringLiteral("nao/existe.pdf"));
    // The missing folder makes writePdf return false with an error text, and no file may be
    // created.
    EXPECT_FALSE(PageRenderer(m).writePdf(ruim, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(ruim));
}

TEST_F(ReportEngine, ElementsLandWhereTheyAreDrawnInThePdf) {
    // A text at 50 mm × 100 mm from the printable area's corner, on a page with 20 mm margins.
    Report r;
    r.setPage(QPageSize::Letter, QPageLayout::Portrait, QMarginsF(20, 20, 20, 20));
    r.titleBand.height = 200;
    r.titleBand.addText(50, 100, QStringLiteral("MARCA"), 0, 12);
    const PageModel m = r.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marca.pdf"));
    ASSERT_TRUE(PageRenderer(m).writePdf(path));
    QProcess p;
    // pdftotext -bbox prints each word with its box in points to standard output; the wait is
    // capped at a minute.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch mt =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>MARCA<")).match(html);
    ASSERT_TRUE(mt.hasMatch()) << html.toStdString();
    // Converts points to millimetres: 25,4 / 72 mm per point.
    const double mm = 25.4 / 72;
    // The 20 mm margin plus 50 mm puts the text at 70 mm from the left edge, and 20 + 100 puts it
    // at 120 mm from the top.
    EXPECT_NEAR(mt.captured(1).toDouble() * mm, 70, 0.5);
    EXPECT_NEAR(mt.captured(2).toDouble() * mm, 120,
                1.5); // the glyphs' box starts a little below the line top
    // Letter paper is 612 × 792 points.
    EXPECT_TRUE(infoDoPdf(path).contains(QStringLiteral("612 x 792 pts (letter)")));
}
