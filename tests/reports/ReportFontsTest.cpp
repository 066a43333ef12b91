// The reports are laid out for Liberation Sans: the labels of a statement are placed by its widths.
// Drawn in a fallback family they overrun their values, so a missing family is a fault.

#include "ReportTestSupport.h"

#include "reports/engine/PageRenderer.h"
#include "reports/engine/Report.h"
#include "support/TestApplication.h"

#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace report;

TEST(ReportFonts, TheFamilyTheReportAsksForIsTheOneDrawn) {
    ensureApplication();
    Report r;
    r.titleBand.height = 40;
    r.titleBand.addText(0, 0, QStringLiteral("Dia do Vencto"), 0, 9);
    r.titleBand.addText(0, 10, QStringLiteral("Resumo do Faturamento"), 0, 10, true);
    const PageModel m = r.prepare();
    ASSERT_FALSE(m.fonts.empty());
    for (const QFont& f : m.fonts) {
        SCOPED_TRACE(f.toString().toStdString());
        EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(QFontInfo(f).family(), f.family()) << "the font drawn is a fallback";
    }

    // And the PDF carries it, regular and bold, and nothing else.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fontes.pdf"));
    ASSERT_TRUE(PageRenderer(m).writePdf(path));
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList families;
    for (const QString& line : lines)
        families << line.section(u' ', 0, 0).section(u'+', -1);
    families.removeDuplicates();
    families.sort();
    EXPECT_EQ(families, (QStringList{"LiberationSans", "LiberationSans-Bold"}));
}
