/*
 * Drives the search, sort and export dialogs as a user would, on the ClientesTest data. Each test
 * builds a dialog over clientes, works its controls found by name or reached through QTest clicks
 * and keys, and then checks the dialog, the rows clientes shows or the statement it ran.
 * ScriptedDialogs, installed through Dialogs::Scope, records every message shown and gives the
 * scripted answers. contagens counts the calls of the callback handed to a dialog.
 */
#include "SearchSortTestSupport.h"

#include "support/TestApplication.h"

#include "dataset/DatasetModel.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/gui/TfrmOrdena.h"
#include "framework/gui/TfrmParametroExcel.h"
#include "framework/gui/TfrmPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the user does: picks the entry in the list.
void escolhe(QComboBox* cb, const QString& text) {
    const int index = cb->findText(text);
    // ASSERT returns only from escolhe, so a missing entry fails the test while the caller carries
    // on.
    ASSERT_GE(index, 0) << text.toStdString();
    cb->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // as a user's pick would send it.
    emit cb->activated(index);
}

class SearchSortGui : public ClientesTest {
protected:
    void SetUp() override {
        // A QApplication must exist before the fixture or any test makes a widget.
        ensureApplication();
        ClientesTest::SetUp();
    }
    // Expected to rise once per applied filter or sort.
    int contagens = 0;
};

TEST_F(SearchSortGui, SearchBuildsEditorsByFieldTypeAndFiltersTheForm) {
    TfrmPesquisa frm(*clientes, "where ST_ATIVO = 'S'", [this] { ++contagens; });
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Pesquisar os Registros da Tabela");
    EXPECT_EQ(frm.cb1->count(), 8); // a blank entry and the seven fields offered
    EXPECT_EQ(frm.cb1->toolTip(), "Selecione o Campo para Pesquisa");

    escolhe(frm.cb1, "Nome");
    QLineEdit* me1 = frm.findChild<QLineEdit*>("me1");
    ASSERT_TRUE(me1);
    EXPECT_EQ(me1->width(), 264);
    QTest::keyClicks(me1, "sil");
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 2}));
    EXPECT_EQ(contagens, 1);
    EXPECT_TRUE(frm.isVisible()) << "Aplicar keeps the dialog open";

    // The same field in another row moves it there.
    escolhe(frm.cb2, "Nome");
    // Choosing Nome in row 2 clears it from row 1 and takes its editor along, so me1 is gone and
    // me2 exists.
    EXPECT_TRUE(frm.cb1->currentText().isEmpty());
    EXPECT_FALSE(frm.findChild<QLineEdit*>("me1"));
    EXPECT_TRUE(frm.findChild<QLineEdit*>("me2"));

    escolhe(frm.cb1, "Limite");
    auto* ce1 = frm.findChild<QDoubleSpinBox*>("ce1");
    auto* ce1b = frm.findChild<QDoubleSpinBox*>("ce1b");
    ASSERT_TRUE(ce1 && ce1b);
    EXPECT_EQ(ce1->value(), 0);
    // The bounds start at 0 and 9999999, so an untouched Limite row filters between them, as the
    // full condition below shows.
    EXPECT_EQ(ce1b->value(), 9999999);
    EXPECT_EQ(frm.findChild<QLabel*>("lb1")->text(), "à");

    escolhe(frm.cb3, "Cadastro");
    auto* de3 = frm.findChild<QLineEdit*>("de3");
    ASSERT_TRUE(de3);
    // The box shows the date day first, while the condition writes dates month first.
    EXPECT_EQ(QDate::fromString(de3->text(), "dd/MM/yyyy"), QDate::currentDate());
    // A cleared box shows the blank mask and tests for no date.
    de3->clear();
    frm.findChild<QLineEdit*>("de3b")->clear();
    EXPECT_EQ(de3->displayText(), "  /  /    ");
    EXPECT_TRUE(frm.MontaFiltro().contains("DT_CAD is Null"));

    // Rows left: Limite (cb1), Nome (cb2, empty text), Cadastro (cb3, empty dates).
    EXPECT_EQ(frm.MontaFiltro(), QString(" where  ST_ATIVO = 'S' and VL_LIMITE between 0 and 9999999 and "
                                         "NM_CLI is Null and DT_CAD is Null "));

    // Choosing a new field replaces row 1's editors; the city list starts with no choice.
    escolhe(frm.cb1, "Cidade");
    auto* lc1 = frm.findChild<QComboBox*>("lc1");
    ASSERT_TRUE(lc1);
    EXPECT_FALSE(frm.findChild<QDoubleSpinBox*>("ce1")) << "the row's old editors go";
    EXPECT_EQ(lc1->currentIndex(), -1);
    EXPECT_EQ(lc1->count(), 2);
    escolhe(frm.cb2, "Ativo");
    auto* ch2 = frm.findChild<QCheckBox*>("ch2");
    ASSERT_TRUE(ch2);
    // The flag starts checked; together with Campinas and the form's active rows, only Silva, row
    // 1, remains.
    EXPECT_TRUE(ch2->isChecked());
    // The blank entry removes row 3's editors.
    escolhe(frm.cb3, "");
    EXPECT_FALSE(frm.findChild<QLineEdit*>("de3"));
    escolhe(lc1, "Campinas");
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_EQ(ids(*clientes), (QList<int>{1}));

    // Show all brings the form's active rows back and leaves the dialog open.
    QTest::mouseClick(frm.bttMostrarTodos, Qt::LeftButton);
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 2, 4}));
    EXPECT_TRUE(frm.isVisible());

    // Pesquisar closes the dialog as accepted.
    QTest::mouseClick(frm.bttPesquisar, Qt::LeftButton);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

TEST_F(SearchSortGui, SearchWithoutAFieldEmptiesTheGridAndEscapeCloses) {
    TfrmPesquisa frm(*clientes, "where ST_ATIVO = 'S'");
    frm.show();
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_TRUE(clientes->isEmpty());
    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());

    // A dataset with one field: lists 2 and 3 are greyed.
    Dataset um(*tr, "select NM_CLI from CLI where 0=0");
    um.defineField("NM_CLI").setDisplayLabel("Nome");
    um.open();
    TfrmPesquisa pequeno(um, {});
    EXPECT_TRUE(pequeno.cb1->isEnabled());
    EXPECT_FALSE(pequeno.cb2->isEnabled());
    EXPECT_FALSE(pequeno.cb3->isEnabled());
}

TEST_F(SearchSortGui, TextSearchFindsAWordAnywhereAndSaysWhenNothingMatches) {
    ScriptedDialogs dialogs;
    Dialogs::Scope scope(dialogs);
    // Contains is the default match: SÍLV with accent and capitals finds rows 1, 2 and 3, and
    // begins with narrows that to 1 and 2.
    TfrmPesquisa frm(*clientes, {}, [this] { ++contagens; });
    frm.show();
    escolhe(frm.cb1, "Nome");
    auto* mo1 = frm.findChild<QComboBox*>("mo1");
    ASSERT_TRUE(mo1);
    EXPECT_EQ(mo1->currentText(), "contém") << "a clerk remembers a word, not how the name begins";
    QLineEdit* me1 = frm.findChild<QLineEdit*>("me1");
    QTest::keyClicks(me1, "SÍLV");
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 2, 3}));
    // No message is shown while rows are found.
    EXPECT_TRUE(dialogs.messages().isEmpty());

    escolhe(mo1, "começa com");
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 2}));

    // Nothing found: said, and the dialog stays with what was typed.
    me1->setText("zzz");
    // With no match, Pesquisar shows one information message and keeps the dialog and the typed
    // text.
    QTest::mouseClick(frm.bttPesquisar, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{"Nenhum registro encontrado."});
    EXPECT_EQ(dialogs.messages().value(0).icon, Dialogs::Icon::Information);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(me1->text(), "zzz");
}

TEST_F(SearchSortGui, SortRewritesTheOrderClause) {
    TfrmOrdena frm(*clientes, [this] { ++contagens; });
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Ordenar os Registros da Tabela");
    escolhe(frm.cb1, "Nome");
    escolhe(frm.cb2, "Cadastro");
    // Makes the second key descending; by name ascending, Costa comes first.
    frm.ckbOrdem2->setChecked(true);
    QTest::mouseClick(frm.bttAplicar, Qt::LeftButton);
    EXPECT_TRUE(clientes->sql().endsWith(" order by NM_CLI asc ,DT_CAD desc "))
        << clientes->sql().toStdString();
    clientes->first();
    EXPECT_EQ(clientes->fieldByName("NM_CLI").asString(), "Costa");
    EXPECT_EQ(contagens, 1);

    // Nome in row 3 clears row 1, so with rows 2 and 3 blanked no key is left and the order by is
    // removed.
    escolhe(frm.cb3, "Nome");
    EXPECT_TRUE(frm.cb1->currentText().isEmpty());
    escolhe(frm.cb2, "");
    escolhe(frm.cb3, "");
    QTest::mouseClick(frm.bttOrdena, Qt::LeftButton);
    EXPECT_FALSE(clientes->sql().contains("order by"));
    EXPECT_TRUE(clientes->isActive());
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(SearchSortGui, ExportTakesTheGridsColumnsAndOpensTheFile) {
    DatasetModel model(clientes.get());
    QTableView grid;
    grid.setModel(&model);
    const auto coluna = [&](const QString& name) { return clientes->fieldByName(name).index(); };
    // Every column is hidden, then three are shown and the key is dragged last; colunasGrade
    // follows visible columns in on-screen order and titles them by display label.
    for (int c = 0; c < model.columnCount(); ++c)
        grid.setColumnHidden(c, true);
    grid.setColumnHidden(coluna("NM_CLI"), false);
    grid.setColumnHidden(coluna("lkCidade"), false);
    grid.setColumnHidden(coluna("ID_CLI"), false);
    // The user dragged the key to the end.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(coluna("ID_CLI")),
                                         model.columnCount() - 1);
    const QList<SpreadsheetColumn> columns = TfrmParametroExcel::colunasGrade(grid);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].title, "Nome");
    EXPECT_EQ(columns[1].fieldName, "lkCidade");
    EXPECT_EQ(columns[2].title, "Código");
    EXPECT_EQ(columns[2].fieldName, "ID_CLI");

    QTemporaryDir programa;
    ScriptedDialogs dialogs;
    Dialogs::Scope scope(dialogs);
    TfrmParametroExcel frm(*clientes, columns);
    // Sends the file into an Excel folder under the temporary directory.
    frm.pastaPrograma = programa.path();
    QStringList abertos;
    // Records the folder instead of opening it.
    frm.abrePasta = [&](const QString& pasta) { abertos << pasta; };
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Exporta Dados para o Excel");
    EXPECT_FALSE(frm.Gauge1->isVisible());
    frm.mskNomeArquivo->setText("Cadastro de Clientes");
    // Says where the file went, as news rather than a warning, and opens its folder on request.
    dialogs.script(Dialogs::Answer::Yes);
    // One information message names the native path; the scripted Yes opens the folder once. All
    // five customers are exported, and the progress widgets are hidden again.
    QTest::mouseClick(frm.btnGerarArquivo, Qt::LeftButton);
    const QString path = QDir(programa.path()).filePath("Excel/Cadastro de Clientes.xlsx");
    EXPECT_EQ(abertos, QStringList{QDir(programa.path()).filePath("Excel")});
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(frm.iQtdeRegistros, 5);
    EXPECT_FALSE(frm.Gauge1->isVisible());
    EXPECT_FALSE(frm.lblAguarde->isVisible());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Information);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QDir::toNativeSeparators(path)))
        << dialogs.messages()[0].text.toStdString();
    // No leaves the folder unopened.
    dialogs.script(Dialogs::Answer::No);
    QTest::mouseClick(frm.btnGerarArquivo, Qt::LeftButton);
    EXPECT_EQ(abertos.size(), 1) << "No leaves the folder closed";
    dialogs.clear();

    // Filtered to nothing: the message, and nothing opens.
    clientes->close();
    clientes->setSql("select * from CLI where 0=1");
    clientes->open();
    QTest::mouseClick(frm.btnGerarArquivo, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{"Não foi encontrado nenhum registro para geração do arquivo."});
    EXPECT_EQ(abertos.size(), 1);
}

} // namespace
