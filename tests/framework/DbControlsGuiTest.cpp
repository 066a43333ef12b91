/*
 * Integration tests for data-aware controls bound through one DataSource to a Dataset over a CLI
 * table, read through a Transaction. Its UpdateSql has only a modify statement, so changes are
 * written at post. Each test adds controls with add, opens the dataset, calls showForm, then
 * drives keys and clicks with QTest. It checks widget text, dataset state, field values and,
 * through stored(), what the database holds after post. The cases cover when typed text reaches a
 * field, edits refused by an aborting handler, check, radio, date, mask, lookup and image
 * controls, read-only rules, and a grid that fetches rows lazily alongside a navigator.
 */
#include <gtest/gtest.h>

#include "dataset/Abort.h"
#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dataset/MemTable.h"
#include "dataset/UpdateSql.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/dbcontrols/DBCheckBox.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/dbcontrols/DBImage.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMaskEdit.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/dbcontrols/DBNavigator.h"
#include "framework/dbcontrols/DBRadioGroup.h"
#include "support/TestApplication.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The user replaces the whole text of a line edit: select all, erase, type.
void retype(QLineEdit* edit, const QString& keys) {
    // Focus comes first so that the selection and keys reach this edit. Backspace erases the
    // selection, so the new keys replace the text rather than add to it. Empty keys leave the edit
    // blank.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
}

// A customer table written at post (no cached updates), and a form to put controls on.
class DbControls : public ::testing::Test {
protected:
    // Each test starts from an empty database, and SetUp creates the table in it.
    TestDatabase db{TestDatabase::Empty};
    // This transaction is shared by the dataset and stored(). It is created in SetUp, once the
    // connection exists.
    std::unique_ptr<Transaction> tr;
    UpdateSql upd;
    std::unique_ptr<Dataset> ds;
    DataSource source;
    // Because it is declared after ds, the form is destroyed first, so no control outlives the
    // dataset it is bound to.
    std::unique_ptr<QWidget> form; // goes before the dataset its controls follow
    QVBoxLayout* layout = nullptr;

    void SetUp() override {
        ensureApplication();
        // Widgets need a full QApplication, not just a core application.
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
        tr = std::make_unique<Transaction>(db.connection());
        // Row 1 fills most columns and row 2 leaves most of them NULL, so moving between the rows
        // switches controls between filled and empty values.
        exec("create table CLI (ID integer not null primary key, NOME varchar(40) not null, CD char(6), "
             "ST_ATIVO char(1), TP char(1), DT_CAD date, NO_CEP char(8), ID_CIDADE integer, VALOR "
             "numeric(9,2), "
             "OBS blob sub_type text)");
        exec("insert into CLI values (1, 'Alfa', 'AB', null, null, '2016-03-05', '12345678', null, 1234.5, "
             "'obs')");
        exec("insert into CLI values (2, 'Beta', null, 'S', 'J', null, null, 2, null, null)");
        // There is only a modify statement, keyed on OLD_ID, so inserting and deleting stay
        // unavailable through this dataset.
        upd.setModifySql("update CLI set NOME = :NOME, CD = :CD, ST_ATIVO = :ST_ATIVO, TP = :TP, "
                         "DT_CAD = :DT_CAD, NO_CEP = :NO_CEP, ID_CIDADE = :ID_CIDADE, VALOR = :VALOR, "
                         "OBS = :OBS where ID = :OLD_ID");
        ds = std::make_unique<Dataset>(*tr, "select * from CLI order by ID");
        ds->setUpdateObject(&upd);
        // On row 1 this format shows 1234.5 as "1.234,50", as the first test expects.
        ds->defineField("VALOR").setDisplayFormat("#,##0.00");
        source.setDataset(ds.get());
        form = std::make_unique<QWidget>();
        layout = new QVBoxLayout(form.get());
    }

    // On the form, bound to the customer's field when one is named.
    template <typename W> W* add(W* widget, const QString& field = {}) {
        layout->addWidget(widget);
        // Only controls that have setDataField are bound. An empty field leaves the control
        // unbound, so the test can bind it to another source itself.
        if constexpr (requires { widget->setDataField(field); }) {
            if (!field.isEmpty()) {
                widget->setDataSource(&source);
                widget->setDataField(field);
            }
        }
        return widget;
    }

    void showForm() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void exec(const QString& sql) {
        // The statement runs in its own transaction and is committed at once.
        Transaction t(db.connection());
        executeImmediate(t, sql);
        t.commit();
    }

    // A column of row `id` as the database holds it now.
    QVariant stored(const QString& column, int id = 1) {
        // The column text is pasted into the SQL, so callers can pass expressions such as casts.
        // With no matching row the result is a null QVariant.
        Statement st(*tr, QStringLiteral("select %1 from CLI where ID = %2").arg(column).arg(id));
        st.execute();
        return st.fetch() ? st.value(0) : QVariant();
    }
};

TEST_F(DbControls, TypingEditsTheDatasetAndTheTextReachesTheFieldOnExitFlushOrPost) {
    auto* nome = add(new DBEdit, "NOME");
    auto* cd = add(new DBEdit, "CD");
    cd->setCharCase(DBEdit::CharCase::Upper);
    auto* valor = add(new DBEdit, "VALOR");
    auto* obs = add(new DBMemo, "OBS");
    ds->open();
    showForm();

    EXPECT_EQ(nome->text(), "Alfa");
    EXPECT_EQ(valor->text(), "1.234,50"); // display format while it has not the focus
    EXPECT_EQ(cd->maxLength(), 6);        // the column's size
    EXPECT_EQ(ds->state(), DatasetState::Browse);

    // The dataset goes into Edit on the first key, while the field keeps its old value.
    retype(nome, "Gama");
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Alfa"); // not written while typing
    cd->setFocus();
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Gama"); // written on leaving the edit

    // Upper case turns "x9" into "X9", typed after the existing "AB".
    QTest::keyClicks(cd, "x9");
    EXPECT_EQ(cd->text(), "ABX9");
    // flushEditors writes the focused edit's text to the field without focus leaving it.
    flushEditors(source);
    EXPECT_EQ(ds->fieldByName("CD").asString(), "ABX9");

    valor->setFocus();
    EXPECT_EQ(valor->text(), "1234,5"); // the plain number to edit
    // The thousands dot and the decimal comma are parsed as 2500.75.
    retype(valor, "2.500,75");
    obs->setFocus();
    QTest::keyClick(obs, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(obs, "!");
    // post must take the memo's pending text itself, which yields "obs!".
    ds->post(); // with the memo still focused

    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(stored("NOME").toString(), "Gama");
    EXPECT_EQ(stored("CD").toString(), "ABX9");
    // Cents are compared as an integer so that no fractional value is compared.
    EXPECT_EQ(stored("cast(VALOR * 100 as integer)").toInt(), 250075);
    EXPECT_EQ(stored("cast(OBS as varchar(20))").toString(), "obs!");
    // Once the post is done, the edit shows the display format again.
    EXPECT_EQ(valor->text(), "2.500,75");

    // Escape drops what was typed; clearing the text stores NULL.
    retype(cd, "zz");
    // Escape brings back the field's value, dropping "zz".
    QTest::keyClick(cd, Qt::Key_Escape);
    EXPECT_EQ(cd->text(), "ABX9");
    retype(cd, "");
    nome->setFocus();
    ds->post();
    // An empty text is stored as NULL, not as an empty string.
    EXPECT_TRUE(stored("CD").isNull());
}

TEST_F(DbControls, ARefusedEditKeepsEveryControlOnTheRowsValue) {
    auto* nome = add(new DBEdit, "NOME");
    auto* obs = add(new DBMemo, "OBS");
    auto* ativo = add(new DBCheckBox(QStringLiteral("Ativo")), "ST_ATIVO");
    auto* tipo = add(new DBRadioGroup, "TP");
    tipo->setItems({"Física", "Jurídica"});
    tipo->setValues({"F", "J"});
    MemTable cidades;
    cidades.addField("ID_CIDADE", ColumnType::Integer);
    cidades.addField("NM_CIDADE", ColumnType::VarChar, 30);
    cidades.open();
    DataSource dsCidades(&cidades);
    auto* cidade = add(new DBLookupComboBox, "ID_CIDADE");
    cidade->setLookupSource(&dsCidades);
    cidade->setLookupField("ID_CIDADE");
    cidade->setLookupDisplay("NM_CIDADE");
    cidade->setDisplayEmpty("<Nenhuma>");
    cidades.append();
    cidades.fieldByName("ID_CIDADE").setValue(7);
    cidades.fieldByName("NM_CIDADE").setValue("Campinas");
    cidades.post();
    // The city is added only after the combo was bound.
    QCoreApplication::processEvents(); // the combo reads its list again
    // Every attempt to enter Edit now aborts, so each control must fall back to the row's value.
    ds->beforeEdit = [](DatasetBase&) { throw Abort(); };
    ds->open();
    showForm();

    retype(nome, "X");
    EXPECT_EQ(nome->text(), "Alfa");
    obs->setFocus();
    QTest::keyClicks(obs, "Y");
    EXPECT_EQ(obs->toPlainText(), "obs");
    ativo->click();
    EXPECT_FALSE(ativo->isChecked());
    tipo->button(1)->click();
    // TP is NULL on row 1, so no button stays checked after the refused click.
    EXPECT_EQ(tipo->itemIndex(), -1);
    QTest::keyClick(cidade, Qt::Key_Down);
    // Down is refused too, and the combo stays on its empty entry.
    EXPECT_EQ(cidade->currentText(), "<Nenhuma>");

    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Alfa");
    EXPECT_TRUE(ds->fieldByName("ST_ATIVO").isNull());

    // Without the refusal the same keys go through.
    ds->beforeEdit = nullptr;
    QTest::keyClick(cidade, Qt::Key_Down);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->fieldByName("ID_CIDADE").asInteger(), 7);
}

TEST_F(DbControls, CheckBoxAndRadioGroupStoreTheirValues) {
    auto* ativo = add(new DBCheckBox(QStringLiteral("Ativo")), "ST_ATIVO");
    auto* tipo = add(new DBRadioGroup(QStringLiteral("Tipo de Pessoa")), "TP");
    tipo->setItems({"Física", "Jurídica"});
    tipo->setValues({"F", "J"});
    int clicks = 0;
    // Only the radio group's changed signal is counted, so the two checkbox clicks do not count.
    QObject::connect(tipo, &DBRadioGroup::changed, [&] { ++clicks; });
    ds->open();
    showForm();

    EXPECT_FALSE(ativo->isChecked()); // NULL
    EXPECT_EQ(tipo->itemIndex(), -1);
    ativo->click();
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    // A checked box stores "S" and an unchecked one "N"; NULL is shown unchecked.
    EXPECT_EQ(ds->fieldByName("ST_ATIVO").asString(), "S");
    ativo->click();
    EXPECT_EQ(ds->fieldByName("ST_ATIVO").asString(), "N");
    tipo->button(0)->click();
    EXPECT_EQ(ds->fieldByName("TP").asString(), "F");
    // One radio click gives exactly one changed signal.
    EXPECT_EQ(clicks, 1);
    ds->post();
    EXPECT_EQ(stored("ST_ATIVO").toString(), "N");
    EXPECT_EQ(stored("TP").toString(), "F");

    // Row 2 holds 'S' and 'J', so the box is checked and the second button is on.
    ds->next();
    EXPECT_TRUE(ativo->isChecked());
    EXPECT_TRUE(tipo->button(1)->isChecked());
    ds->prior();
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_TRUE(tipo->button(0)->isChecked());
}

TEST_F(DbControls, DateEditShowsTheBlankMaskAndAnEmptyDateStoresNull) {
    auto* data = add(new DBDateEdit, "DT_CAD");
    auto* nome = add(new DBEdit, "NOME");
    ds->open();
    showForm();

    // The date is shown as day/month/year.
    EXPECT_EQ(data->text(), "05/03/2016");
    retype(data, "");
    // An erased date shows the mask's blank positions.
    EXPECT_EQ(data->displayText(), "  /  /    ");
    nome->setFocus();
    // The NULL is written when focus leaves the edit.
    EXPECT_TRUE(ds->fieldByName("DT_CAD").isNull());
    ds->post();
    EXPECT_TRUE(stored("DT_CAD").isNull());

    ds->next(); // a NULL date
    EXPECT_EQ(data->displayText(), "  /  /    ");
    // The digits fill day, month and year in order: 01022017 becomes 1 February 2017.
    retype(data, "01022017");
    ds->post();
    EXPECT_EQ(stored("DT_CAD", 2).toDate(), QDate(2017, 2, 1));

    data->selectDate(QDate(2020, 12, 31)); // a pick in the calendar
    EXPECT_EQ(ds->fieldByName("DT_CAD").asDate(), QDate(2020, 12, 31));
    EXPECT_EQ(data->text(), "31/12/2020");
}

TEST_F(DbControls, MaskedEditShowsTheMaskAndStoresWhatTheMaskKeeps) {
    // With ";0" only the typed digits are stored, so "87654321" comes back without the dot and
    // dash.
    auto* cep = add(new DBMaskEdit(QStringLiteral("99.999-999;0")), "NO_CEP");
    MemTable mem;
    mem.addField("T", ColumnType::VarChar, 20);
    DataSource memSource(&mem);
    // This edit is left unbound here and then bound to the MemTable, so each mask case writes to
    // column T.
    auto* edit = add(new DBMaskEdit);
    edit->setDataSource(&memSource);
    edit->setDataField("T");
    mem.open();
    ds->open();
    showForm();

    EXPECT_EQ(cep->displayText(), "12.345-678");
    retype(cep, "87654321");
    ds->post();
    EXPECT_EQ(stored("NO_CEP").toString(), "87654321");

    // The masks the forms use.
    struct Case {
        const char* mask;
        const char* typed;
        QVariant stored;
    };
    // From the rows: ";0" stores only the typed characters, ";1" keeps the literals ("03/2016"),
    // ">" upper-cases ("abc1234" becomes "ABC1234"), and nothing typed under ";1" stores a null
    // QVariant.
    const Case cases[] = {
        {"99.999-999;0", "1234567", "1234567"}, // short: the save rule refuses it, not the mask
        {"##############;0; ", "11222333000181", "11222333000181"},
        {"##.###.###/####-##;0; ", "11222333000181", "11222333000181"},
        {"!99/99/0000;1;_", "01022017", "01/02/2017"},
        {"99/9999;1; ", "", QVariant()},
        {"99/9999;1; ", "032016", "03/2016"},
        {">LLL-0000;0", "abc1234", "ABC1234"},
    };
    // The same edit is reused: each case swaps the mask and appends a fresh row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        edit->setEditMask(QString::fromUtf8(c.mask));
        mem.append();
        retype(edit, QString::fromUtf8(c.typed));
        mem.post();
        EXPECT_EQ(mem.fieldByName("T").value(), c.stored);
    }

    // A handler of entering may give the field another mask: the edit takes it at once.
    mem.edit();
    // The value is stored as bare digits.
    mem.fieldByName("T").setValue("11222333000181");
    mem.post();
    // The edit's own mask is cleared, so any mask it shows must come from the field.
    edit->setEditMask({});
    QObject::connect(edit, &DBEdit::entered,
                     [&] { mem.fieldByName("T").setEditMask("##.###.###/####-##;0; "); });
    // Focus is taken away and then given back, so the edit is entered anew.
    cep->setFocus();
    EXPECT_EQ(edit->displayText(), "11222333000181");
    edit->setFocus();
    // Only the part of the field mask before ";0; " becomes the input mask, and the stored digits
    // are shown through it.
    EXPECT_EQ(edit->inputMask(), "##.###.###/####-##");
    EXPECT_EQ(edit->displayText(), "11.222.333/0001-81");
}

// A click anywhere into an empty masked edit types from its first position.
TEST_F(DbControls, AClickIntoAnEmptyMaskedEditTypesFromTheStart) {
    auto* cep = add(new DBMaskEdit(QStringLiteral("99.999-999;0")), "NO_CEP");
    auto* other = add(new DBEdit, "NOME");
    ds->open();
    // Beta's NO_CEP is NULL, so the masked edit is empty.
    ds->next(); // Beta: no CEP
    showForm();
    other->setFocus();
    // The click lands near the right edge, far from position 0.
    QTest::mouseClick(cep, Qt::LeftButton, {}, QPoint(cep->width() - 10, cep->height() / 2));
    EXPECT_EQ(cep->cursorPosition(), 0);
    QTest::keyClicks(cep, "87654321");
    EXPECT_EQ(cep->displayText(), "87.654-321");
    // With something typed, the click stays where it landed.
    QTest::mouseClick(cep, Qt::LeftButton, {}, QPoint(cep->width() - 10, cep->height() / 2));
    EXPECT_GT(cep->cursorPosition(), 0);
}

TEST_F(DbControls, LookupComboShowsTheEmptyTextForNullAndStoresTheKey) {
    exec("create table CIDADE (ID_CIDADE integer not null primary key, NM_CIDADE varchar(30))");
    exec("insert into CIDADE values (1, 'Campinas')");
    exec("insert into CIDADE values (2, 'Santos')");
    UpdateSql updCidades;
    // Only an insert statement is given for the cities.
    updCidades.setInsertSql("insert into CIDADE values (:ID_CIDADE, :NM_CIDADE)");
    // Ordered by name, the list is Campinas, then Santos.
    Dataset cidades(*tr, "select * from CIDADE order by NM_CIDADE");
    cidades.setUpdateObject(&updCidades);
    DataSource dsCidades(&cidades);
    auto* cidade = add(new DBLookupComboBox, "ID_CIDADE");
    cidade->setLookupSource(&dsCidades);
    cidade->setLookupField("ID_CIDADE");
    cidade->setLookupDisplay("NM_CIDADE");
    cidade->setDisplayEmpty("<Nenhuma>");
    int changes = 0;
    QObject::connect(cidade, &DBLookupComboBox::changed, [&] { ++changes; });
    cidades.open();
    ds->open();
    showForm();

    EXPECT_EQ(cidade->currentText(), "<Nenhuma>");
    // Two cities plus the empty entry.
    EXPECT_EQ(cidade->count(), 3);
    // The city dataset is moved away first, so the check on Campinas shows the choice moved it
    // back.
    cidades.last();
    // Down from the empty entry picks Campinas, key 1, and emits changed once.
    QTest::keyClick(cidade, Qt::Key_Down);
    EXPECT_EQ(cidade->currentText(), "Campinas");
    EXPECT_EQ(ds->fieldByName("ID_CIDADE").asInteger(), 1);
    EXPECT_EQ(cidades.fieldByName("NM_CIDADE").asString(), "Campinas"); // the list follows the choice
    EXPECT_EQ(changes, 1);
    ds->post();
    EXPECT_EQ(stored("ID_CIDADE").toInt(), 1);

    ds->next();
    EXPECT_EQ(cidade->currentText(), "Santos");
    // Home goes back to the empty entry, which stores NULL.
    QTest::keyClick(cidade, Qt::Key_Home);
    EXPECT_TRUE(ds->fieldByName("ID_CIDADE").isNull());
    ds->post();
    EXPECT_TRUE(stored("ID_CIDADE", 2).isNull());

    // A city added to the list is offered once the list is done changing.
    cidades.append();
    cidades.fieldByName("ID_CIDADE").setValue(3);
    cidades.fieldByName("NM_CIDADE").setValue("Americana");
    cidades.post();
    // The combo reads its list again once pending events are handled. Row 2 is still NULL after
    // the post, so it shows the empty text.
    QCoreApplication::processEvents();
    EXPECT_EQ(cidade->count(), 4);
    EXPECT_EQ(cidade->currentText(), "<Nenhuma>");
}

TEST_F(DbControls, ControlsAreEmptyAndReadOnlyWhenTheyCannotChangeTheValue) {
    auto* nome = add(new DBEdit, "NOME");
    auto* id = add(new DBEdit, "ID");
    auto* ativo = add(new DBCheckBox, "ST_ATIVO");
    // The field is made read-only before open, so the edit bound to ID starts read-only.
    ds->defineField("ID").setReadOnly(true);
    ds->open();
    showForm();
    EXPECT_FALSE(nome->isReadOnly());
    EXPECT_TRUE(id->isReadOnly());

    nome->setReadOnly(true); // the control's own setting
    EXPECT_TRUE(nome->isReadOnly());
    nome->setReadOnly(false);

    // On a closed dataset the controls show nothing and ignore input: the edit is read-only and
    // the click leaves the box unchecked.
    ds->close();
    EXPECT_EQ(nome->text(), "");
    EXPECT_TRUE(nome->isReadOnly());
    ativo->click();
    EXPECT_FALSE(ativo->isChecked());

    // A query without update statements cannot modify.
    ds->setUpdateObject(nullptr);
    // After reopening, values are shown but stay read-only, and a click does not start an edit.
    ds->open();
    EXPECT_EQ(nome->text(), "Alfa");
    EXPECT_TRUE(nome->isReadOnly());
    ativo->click();
    EXPECT_FALSE(ativo->isChecked());
    EXPECT_EQ(ds->state(), DatasetState::Browse);
}

TEST_F(DbControls, ImageShowsThePictureOfABlobField) {
    MemTable mem;
    mem.addField("LOGO", ColumnType::Blob);
    mem.open();
    DataSource memSource(&mem);
    auto* logo = add(new DBImage);
    logo->setDataSource(&memSource);
    logo->setDataField("LOGO");
    // A 4×3 red image is encoded as PNG into a byte array in memory.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    mem.append();
    mem.fieldByName("LOGO").setValue(png);
    mem.post();
    // The picture is decoded from the blob field.
    EXPECT_EQ(logo->picture().size(), QSize(4, 3));
    mem.edit();
    // Bytes that are not an image give a null picture, even while the row is still being edited.
    mem.fieldByName("LOGO").setValue(QByteArray("not a picture"));
    EXPECT_TRUE(logo->picture().isNull());
}

TEST_F(DbControls, GridReadsRowsAsItScrollsAndFollowsTheDatasetRow) {
    exec("create table N (ID integer not null primary key, NOME varchar(30))");
    // One statement inserts 1000 rows on the server.
    exec("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
         "insert into N values (:i, 'row ' || :i); i = i + 1; end end");
    Dataset rows(*tr, "select * from N order by ID");
    DataSource rowSource(&rows);
    auto* grid = add(new DBGrid);
    grid->resize(300, 200);
    grid->setDataSource(&rowSource);
    grid->setReadOnly(true);
    // Only NOME is listed, with its own title. ID remains at model column 0 but is hidden, and
    // NOME is column 1.
    grid->setColumns({{"NOME", "Nome da Linha"}});
    // The model fetches rows 50 at a time.
    grid->datasetModel()->setBatchSize(50);
    // Both testers abort the test on any inconsistent model signal while rows are fetched and the
    // view moves.
    QAbstractItemModelTester tester(grid->datasetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester viewTester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* nav = add(new DBNavigator);
    nav->setDataSource(&rowSource);
    rows.open();
    showForm();
    QTest::qWait(50);

    const int first = grid->model()->rowCount();
    EXPECT_GT(first, 1);
    EXPECT_LE(first, 101); // what the screen needs, not the table
    EXPECT_FALSE(rows.isAllFetched());
    EXPECT_TRUE(grid->isColumnHidden(0)); // ID
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Nome da Linha");
    EXPECT_EQ(grid->currentIndex().row(), 0);

    grid->scrollToBottom();
    QTest::qWait(50);
    EXPECT_GT(grid->model()->rowCount(), first);

    grid->setCurrentIndex(grid->model()->index(10, 1)); // the user picks a row
    // Grid row 10 is record 11, so recNo counts from 1.
    EXPECT_EQ(rows.recNo(), 11);
    // Moving the dataset to ID 700 makes the grid follow to row 699, fetching rows as needed.
    ASSERT_TRUE(rows.locate("ID", 700));
    EXPECT_EQ(grid->currentIndex().row(), 699);
    EXPECT_EQ(grid->model()->data(grid->currentIndex()).toString(), "row 700");

    // With beforeScroll aborting, the dataset stays on record 700 and the grid's selection returns
    // to row 699.
    rows.beforeScroll = [](DatasetBase&) { throw Abort(); };
    grid->setCurrentIndex(grid->model()->index(3, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.recNo(), 700);
    EXPECT_EQ(grid->currentIndex().row(), 699);
    rows.beforeScroll = nullptr;

    EXPECT_FALSE(nav->button(DBNavigator::Insert)->isEnabled()); // no update statements
    ASSERT_TRUE(nav->button(DBNavigator::Last)->isEnabled());
    // Last fetches every row, so the grid then holds all 1000.
    nav->button(DBNavigator::Last)->click();
    EXPECT_TRUE(rows.isAllFetched());
    EXPECT_EQ(grid->model()->rowCount(), 1000);
    EXPECT_EQ(grid->currentIndex().row(), 999);
    // At the last row, Next is disabled.
    EXPECT_FALSE(nav->button(DBNavigator::Next)->isEnabled());
    nav->button(DBNavigator::Prior)->click();
    EXPECT_EQ(grid->currentIndex().row(), 998);
}

} // namespace
