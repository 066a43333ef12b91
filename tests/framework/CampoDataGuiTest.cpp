/*
 * GUI tests that drive real widgets with QTest in a shown, active window. The first clicks at
 * computed points inside a CampoData's line edit and checks that the typed digits replace only the
 * date part under the click, and that a drag leaves a valid date. The second fills a MemTable of
 * sectors, binds a DBLookupComboBox showing code and name with an empty entry, and checks that
 * items are listed by code and that the popup is large enough for its rows.
 */
#include <gtest/gtest.h>

#include "dataset/DataSource.h"
#include "dataset/MemTable.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/gui/CampoData.h"
#include "support/TestApplication.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Where a click lands inside the date's text: just after `antes` characters of it.
QPoint ponto(const QLineEdit* e, const QString& antes) {
    // x is the edit's margins plus 2, plus the width of the text before the click point, plus half
    // a digit. The point therefore lands in the middle of the next character; with antes empty
    // that is inside the first day digit.
    const int x = e->contentsMargins().left() + e->textMargins().left() + 2 +
                  e->fontMetrics().horizontalAdvance(antes) + e->fontMetrics().horizontalAdvance(u'0') / 2;
    // Vertically the click is in the middle of the edit.
    return {x, e->height() / 2};
}

TEST(CampoDataGui, DigitsTypedAfterAClickReplaceThePartClicked) {
    ensureApplication();
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* data = new CampoData(QDate(2026, 12, 13), &janela);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data->setCalendarPopup(true);
    layout->addWidget(data);
    janela.show();
    janela.activateWindow();
    // Key clicks go to the focused widget, so the window must be active before anything is typed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    // Clicks and keys are sent to CampoData's inner line edit, and the test stops if there is
    // none.
    auto* texto = data->findChild<QLineEdit*>();
    ASSERT_NE(texto, nullptr);

    // A click in the day, then two digits: the day is what was typed.
    QTest::mouseClick(texto, Qt::LeftButton, {}, ponto(texto, QString()));
    // A short wait lets the events that follow the click run before the keys arrive.
    QTest::qWait(20);
    QTest::keyClicks(texto, "05");
    EXPECT_EQ(data->date(), QDate(2026, 12, 5)) << data->text().toStdString();

    // A click in the middle of the year, then four digits.
    QTest::mouseClick(texto, Qt::LeftButton, {}, ponto(texto, QStringLiteral("05/12/20")));
    QTest::qWait(20);
    QTest::keyClicks(texto, "2025");
    EXPECT_EQ(data->date(), QDate(2025, 12, 5)) << data->text().toStdString();

    // A drag keeps what it selected.
    QTest::mousePress(texto, Qt::LeftButton, {}, ponto(texto, QString()));
    QTest::mouseMove(texto, ponto(texto, QStringLiteral("05/1")));
    QTest::mouseRelease(texto, Qt::LeftButton, {}, ponto(texto, QStringLiteral("05/1")));
    QTest::qWait(20);
    // After a drag only validity is checked, since the selected text is kept rather than replaced.
    EXPECT_TRUE(data->date().isValid());
}

// A lookup list of sectors opens tall enough for its rows and as wide as its widest row, and a
// list shown by code is in code order whatever the dataset's order.
TEST(LookupPopupGui, OpensReadableAndCodeListsGoByCode) {
    ensureApplication();
    MemTable setores;
    setores.addField(QStringLiteral("ID_SETOR"), ColumnType::Integer);
    setores.addField(QStringLiteral("CD_SETOR"), ColumnType::VarChar, 10);
    setores.addField(QStringLiteral("NM_SETOR"), ColumnType::VarChar, 60);
    setores.open();
    // The codes are inserted out of order, with S10 first and given the longest name. S10 must
    // come out after S5, which is not plain text order of the codes.
    const std::pair<const char*, const char*> linhas[] = {
        {"S10", "Administração e Finanças Corporativas do Grupo"},
        {"S2", "Gráfica"},
        {"S1", "Compras"},
        {"S3", "Diretoria"},
        {"S4", "Expedição"},
        {"S5", "Faturamento"}};
    int id = 0;
    for (const auto& [codigo, nome] : linhas) {
        setores.append();
        setores.fieldByName(QStringLiteral("ID_SETOR")).setValue(++id);
        setores.fieldByName(QStringLiteral("CD_SETOR")).setValue(QString::fromUtf8(codigo));
        setores.fieldByName(QStringLiteral("NM_SETOR")).setValue(QString::fromUtf8(nome));
        setores.post();
    }
    DataSource fonte(&setores);
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* combo = new DBLookupComboBox(&janela);
    combo->setLookupSource(&fonte);
    combo->setLookupField(QStringLiteral("ID_SETOR"));
    combo->setLookupDisplay(QStringLiteral("CD_SETOR;NM_SETOR"));
    combo->setDisplayAllFields(true);
    combo->setDisplayEmpty(QStringLiteral("<nenhum>"));
    // At 120 pixels the combo is narrower than the longest name, so the popup has to grow beyond
    // the combo's own width.
    combo->setFixedWidth(120);
    layout->addWidget(combo);
    janela.resize(300, 200);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    QStringList codigos;
    // Row 0 is skipped; the codes are read from the rows after it.
    for (int r = 1; r < combo->count(); ++r)
        codigos << combo->model()->index(r, 0).data().toString();
    EXPECT_EQ(codigos, (QStringList{"S1", "S2", "S3", "S4", "S5", "S10"}));

    combo->showPopup();
    // The popup's top-level window is what gets measured, since that is the size the user sees.
    QWidget* lista = combo->view()->window();
    ASSERT_TRUE(lista->isVisible());
    // At least five text lines tall.
    EXPECT_GE(lista->height(), 5 * combo->fontMetrics().height()) << "several rows, not a sliver";
    EXPECT_GT(lista->width(), combo->fontMetrics().horizontalAdvance(
                                  QString::fromUtf8("Administração e Finanças Corporativas do Grupo")));
    combo->hidePopup();
}

} // namespace
