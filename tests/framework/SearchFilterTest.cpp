/*
 * Tests SearchFilter, which turns a form's search editors into a SQL where clause and reopens a
 * dataset with it. The first group checks only the text: each add call appends one condition
 * joined with and after the form's own condition. Typed values become quoted literals with doubled
 * quotes, dates are written month first, and a filter with nothing added becomes where 0=1.
 * Another test checks which editor each field kind gets. The database tests run the same
 * conditions against the ClientesTest rows, including typed quotes that must not widen the result.
 */
#include "SearchSortTestSupport.h"

#include "dataset/MemTable.h"
#include "framework/SearchFilter.h"
#include "framework/VelmoraError.h"

#include <QDate>
#include <functional>

namespace {

using Editor = SearchFilter::Editor;
// A form's own condition, passed with its leading where; the expected texts show it after the
// filter's where without repeating the word.
const QString kAtivos = QStringLiteral("where ST_ATIVO = 'S'");

// One row of the condition table: mywhere goes to the constructor, add makes the editor calls, and
// expected is the exact text condition() returns, spaces included.
struct ConditionCase {
    const char* what;
    QString mywhere;
    std::function<void(SearchFilter&)> add;
    QString expected;
};

TEST(SearchFilterCondition, EachEditorAppendsItsConditionWithoutADanglingAnd) {
    // Both dates fall in March and differ only in day, so a day-first output such as 05/03/2024
    // would fail the month-first expectations.
    const QDate d5(2024, 3, 5), d7(2024, 3, 7);
    // Worked values: "10,5" is read with a comma and written as 10.5; Decimal(-150, 2) is -1.5 and
    // Decimal(123456789, 2) is 1234567.89, with no thousands separator. An empty upper bound turns
    // a range into equality, and two zero or empty bounds test for null or zero. An empty lower
    // date is written as 12/30/1899.
    const ConditionCase cases[] = {
        {"text begins with, any case",
         {},
         [](SearchFilter& f) { f.addText("NM", "SIL"); },
         " where UPPER(NM) like UPPER('SIL%') "},
        {"empty text", {}, [](SearchFilter& f) { f.addText("NM", ""); }, " where NM is Null "},
        {"quote stays inside the literal",
         {},
         [](SearchFilter& f) { f.addText("NM", "O'B"); },
         " where UPPER(NM) like UPPER('O''B%') "},
        {"memo keeps case", {}, [](SearchFilter& f) { f.addMemo("TX", "ab"); }, " where TX like 'ab%' "},
        {"empty memo", {}, [](SearchFilter& f) { f.addMemo("TX", ""); }, " where TX is Null "},
        {"money range",
         {},
         [](SearchFilter& f) { f.addRange("VL", Decimal::fromString("10,5"), Decimal::fromInt(20)); },
         " where VL between 10.5 and 20 "},
        {"lower only",
         {},
         [](SearchFilter& f) { f.addRange("VL", Decimal::fromInt(100), Decimal()); },
         " where VL = 100 "},
        {"both 0",
         {},
         [](SearchFilter& f) { f.addRange("VL", Decimal(), Decimal(0, 2)); },
         " where  ( VL is Null or VL = 0 )  "},
        {"negative and thousands",
         {},
         [](SearchFilter& f) { f.addRange("VL", Decimal(-150, 2), Decimal(123456789, 2)); },
         " where VL between -1.5 and 1234567.89 "},
        {"date range, month first",
         {},
         [&](SearchFilter& f) { f.addDateRange("DT", d5, d7); },
         " where DT between '03/05/2024' and '03/07/2024' "},
        {"lower date only, month first",
         {},
         [&](SearchFilter& f) { f.addDateRange("DT", d5, {}); },
         " where DT = '03/05/2024' "},
        {"empty lower date reads as day zero",
         {},
         [&](SearchFilter& f) { f.addDateRange("DT", {}, d7); },
         " where DT between '12/30/1899' and '03/07/2024' "},
        {"no dates", {}, [](SearchFilter& f) { f.addDateRange("DT", {}, {}); }, " where DT is Null "},
        {"state code is text",
         {},
         [](SearchFilter& f) { f.addLookup("SG_ESTADO", "SP"); },
         " where SG_ESTADO = 'SP' "},
        {"integer key", {}, [](SearchFilter& f) { f.addLookup("ID_CIDADE", 7); }, " where ID_CIDADE = 7 "},
        {"decimal key",
         {},
         [](SearchFilter& f) { f.addLookup("NO_X", QVariant::fromValue(Decimal(15, 1))); },
         " where NO_X = 1.5 "},
        {"text key of another column",
         {},
         [](SearchFilter& f) { f.addLookup("CD_X", "a'1"); },
         " where CD_X = 'a''1' "},
        {"no lookup value",
         {},
         [](SearchFilter& f) { f.addLookup("ID_CIDADE", QVariant()); },
         " where ID_CIDADE is Null "},
        {"form's own condition first", kAtivos,
         [](SearchFilter& f) {
             // Two conditions after the form's own: each is joined with and, and none is left
             // hanging at the end.
             f.addText("NM", "A");
             f.addRange("VL", Decimal::fromInt(5), Decimal());
         },
         " where  ST_ATIVO = 'S' and UPPER(NM) like UPPER('A%') and VL = 5 "},
        {"nothing added selects nothing", {}, [](SearchFilter&) {}, " where 0=1 "},
        {"nothing added keeps the form's condition", kAtivos, [](SearchFilter&) {},
         " where  ST_ATIVO = 'S' "},
    };
    // A fresh SearchFilter per case, so no condition carries over; the case name is streamed to
    // identify a failing row.
    for (const ConditionCase& c : cases) {
        SearchFilter f(c.mywhere);
        c.add(f);
        EXPECT_EQ(f.condition(), c.expected) << c.what;
    }
}

TEST(SearchFilterCondition, NoFieldAndShowAllKeepTheFormsCondition) {
    // Both put the form's condition after 0=1 or 0=0 with and; with no form condition, only the
    // constant test remains.
    EXPECT_EQ(SearchFilter::noFieldCondition({}), " where 0=1 ");
    EXPECT_EQ(SearchFilter::noFieldCondition(kAtivos), " where 0=1  and  ST_ATIVO = 'S'");
    EXPECT_EQ(SearchFilter::showAllCondition({}), " where 0=0 ");
    EXPECT_EQ(SearchFilter::showAllCondition(kAtivos), " where 0=0  and  ST_ATIVO = 'S'");
}

// replaceWhere cuts at the first where, dropping everything after it, order by and subqueries
// included. With no where it cuts at order by, and with neither it appends. The space before the
// cut stays, which gives the double space in the expected text.
TEST(SearchFilterCondition, ReplacesTheStatementFromItsFirstWhere) {
    const std::pair<QString, QString> cases[] = {
        {"select * from T where 0=0 order by NM", "select * from T  where X "},
        {"select * from T where a = 1 and b in (select c from U where d = 2)", "select * from T  where X "},
        {"select * from T order by NM", "select * from T  where X "},
        {"select * from T", "select * from T where X "},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(SearchFilter::replaceWhere(sql, " where X "), expected) << sql.toStdString();
}

// A lookup field gets Lookup even with tag 1, and tag 1 on a Char turns Text into Flag. Otherwise
// the column type decides, and a calculated field gets PlainText.
TEST(SearchFilterEditors, LookupThenFlagThenTypeDecideTheEditor) {
    // Only needed as the lookup's source; it is not opened here.
    MemTable cidades;
    cidades.addField("ID", ColumnType::Integer);
    MemTable t;
    struct Case {
        const char* name;
        ColumnType type;
        int tag;
        Editor expected;
    };
    const Case cases[] = {
        {"NM", ColumnType::VarChar, 0, Editor::Text},    {"CD", ColumnType::Char, 0, Editor::Text},
        {"ST", ColumnType::Char, 1, Editor::Flag},       {"TX", ColumnType::TextBlob, 0, Editor::Memo},
        {"VL", ColumnType::Numeric, 0, Editor::Number},  {"PC", ColumnType::Double, 0, Editor::Number},
        {"QT", ColumnType::Integer, 0, Editor::Integer}, {"NO", ColumnType::SmallInt, 0, Editor::Integer},
        {"DT", ColumnType::Date, 0, Editor::Date},       {"DH", ColumnType::Timestamp, 0, Editor::Date},
    };
    for (const Case& c : cases)
        t.addField(c.name, c.type, 10).setTag(c.tag);
    // Time and Blob have no editor; editorFor is expected to throw for both.
    t.addField("HR", ColumnType::Time);
    t.addField("BL", ColumnType::Blob);
    t.addCalculatedField("CALC", ColumnType::VarChar, 10);
    // LK takes its key from QT; its tag of 1 must still give Lookup, not Flag.
    t.addLookupField("LK", ColumnType::VarChar, "QT", &cidades, "ID", "ID", 10).setTag(1);
    t.open();

    for (const Case& c : cases)
        EXPECT_EQ(SearchFilter::editorFor(t.fieldByName(c.name)), c.expected) << c.name;
    EXPECT_EQ(SearchFilter::editorFor(t.fieldByName("CALC")), Editor::PlainText);
    EXPECT_EQ(SearchFilter::editorFor(t.fieldByName("LK")), Editor::Lookup);
    for (const char* name : {"HR", "BL"}) {
        try {
            SearchFilter::editorFor(t.fieldByName(name));
            // Reached only when no exception is thrown; an exception other than VelmoraError
            // escapes the catch and fails the test.
            ADD_FAILURE() << name;
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de Campo não encontrado.")) << name;
        }
    }
}

using SearchFilterDb = ClientesTest;

TEST_F(SearchFilterDb, ListsOfferLabelledFieldsExceptKeysAndBlobs) {
    // ID_CLI, a key, and TX_OBS, a blob, are left out, and the lookup comes last under its label;
    // columnOf maps it to ID_CIDADE, the column it reads.
    EXPECT_EQ(SearchFilter::fieldLabels(*clientes),
              (QStringList{"Nome", "Limite", "Cadastro", "Registro", "UF", "Ativo", "Cidade"}));
    EXPECT_EQ(SearchFilter::columnOf(clientes->fieldByName("lkCidade")), "ID_CIDADE");
}

// Traced on the ClientesTest rows: SIL begins Silva and SILVEIRA but not Da Silva, giving 1 and 2.
// Null-or-zero money finds O'Brien's 0 and Costa's null, giving 4 and 5.
TEST_F(SearchFilterDb, FiltersReopenTheFormsDatasetWithTheRowsAUserExpects) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* what;
        QString mywhere;
        std::function<void(SearchFilter&)> add;
        QList<int> expected;
    };
    // On DH_REG only Silva's midnight equals today, since SILVEIRA's time is 10:30. The date
    // 2024-03-05 written month first reaches Costa, row 5. The form's condition keeps the active
    // rows 1, 2 and 4, and of those only names starting with s pass.
    const Case cases[] = {
        {"begins with SIL, any case", {}, [](SearchFilter& f) { f.addText("NM_CLI", "SIL"); }, {1, 2}},
        {"a quote is just a character", {}, [](SearchFilter& f) { f.addText("NM_CLI", "o'brien"); }, {4}},
        {"a quote cannot widen the filter",
         {},
         [](SearchFilter& f) { f.addText("NM_CLI", "x') or 1=1 or ('a'='a"); },
         {}},
        {"money range",
         {},
         [](SearchFilter& f) { f.addRange("VL_LIMITE", Decimal::fromString("10,5"), Decimal::fromInt(20)); },
         {1, 2}},
        {"money equal",
         {},
         [](SearchFilter& f) { f.addRange("VL_LIMITE", Decimal::fromInt(100), Decimal()); },
         {3}},
        {"money null or zero",
         {},
         [](SearchFilter& f) { f.addRange("VL_LIMITE", Decimal(), Decimal()); },
         {4, 5}},
        {"today on a date column",
         {},
         [&](SearchFilter& f) { f.addDateRange("DT_CAD", today, today); },
         {1, 2}},
        {"today on a date-and-time column: midnight only",
         {},
         [&](SearchFilter& f) { f.addDateRange("DH_REG", today, today); },
         {1}},
        {"one date, day after the 12th",
         {},
         [](SearchFilter& f) { f.addDateRange("DT_CAD", QDate(2024, 3, 25), {}); },
         {3}},
        {"one date, day-first reading would find another row",
         {},
         [](SearchFilter& f) { f.addDateRange("DT_CAD", QDate(2024, 3, 5), {}); },
         {5}},
        {"state lookup", {}, [](SearchFilter& f) { f.addLookup("SG_ESTADO", "SP"); }, {1, 3}},
        {"lookup left empty", {}, [](SearchFilter& f) { f.addLookup("ID_CIDADE", QVariant()); }, {2, 4}},
        {"within the form's own condition",
         kAtivos,
         [](SearchFilter& f) { f.addText("NM_CLI", "s"); },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SearchFilter f(c.mywhere);
        c.add(f);
        SearchFilter::apply(*clientes, f.condition());
        // ASSERT ends the loop at the first case that leaves the dataset closed, since ids would
        // then read nothing useful.
        ASSERT_TRUE(clientes->isActive()) << c.what;
        // ids sorts the keys, so the checks do not depend on the row order of the reopened query;
        // the printed statement shows what ran.
        EXPECT_EQ(ids(*clientes), c.expected) << c.what << ": " << clientes->sql().toStdString();
    }
}

TEST_F(SearchFilterDb, WordsIgnoreCaseAndAccentsAtTheStartOrAnywhere) {
    {
        // Rows 6 and 7 are committed in a transaction of their own before the dataset is reopened
        // below.
        Transaction t(db.connection());
        executeImmediate(t, QString::fromUtf8("insert into CLI (ID_CLI, NM_CLI, ST_ATIVO) values "
                                              "(6, 'Padaria Santa Luzia', 'S')"));
        executeImmediate(t, QString::fromUtf8("insert into CLI (ID_CLI, NM_CLI, ST_ATIVO) values "
                                              "(7, 'METALÚRGICA São João', 'N')"));
        t.commit();
    }
    using Match = SearchFilter::Match;
    // Contains silva gives Silva and Da Silva but not SILVEIRA, whose letters run silv-e. With the
    // form's condition, a is found in the active rows 1, 2 and 6, while O'Brien has none and row 7
    // is inactive.
    const struct {
        const char* what;
        QString mywhere;
        QString text;
        Match match;
        QList<int> expected;
    } cases[] = {
        {"a word in the middle", {}, "santa luzia", Match::Contains, {6}},
        {"no accents typed, capitals stored", {}, "metalurgica", Match::BeginsWith, {7}},
        {"accents stored, none typed, anywhere", {}, "SAO JOAO", Match::Contains, {7}},
        {"accents typed where none are stored", {}, QString::fromUtf8("Sílva"), Match::BeginsWith, {1}},
        {"begins with leaves the middle out", {}, "luzia", Match::BeginsWith, {}},
        {"contains finds it anywhere", {}, "silva", Match::Contains, {1, 3}},
        {"within the form's own condition", kAtivos, "a", Match::Contains, {1, 2, 6}},
        {"a quote cannot widen the filter", {}, "x') or 1=1 or ('a'='a", Match::Contains, {}},
        {"empty: no name", {}, "", Match::Contains, {}},
    };
    for (const auto& c : cases) {
        SearchFilter f(c.mywhere);
        f.addWords("NM_CLI", c.text, c.match);
        SearchFilter::apply(*clientes, f.condition());
        ASSERT_TRUE(clientes->isActive()) << c.what;
        EXPECT_EQ(ids(*clientes), c.expected) << c.what << ": " << clientes->sql().toStdString();
    }
}

TEST_F(SearchFilterDb, NoFieldEmptiesTheGridAndShowAllBringsTheFormsRowsBack) {
    // After 0=1 no row can pass, yet the statement must still end with the form's condition and
    // have no doubled and; show all then gives the active rows 1, 2 and 4.
    SearchFilter::apply(*clientes, SearchFilter::noFieldCondition(kAtivos));
    EXPECT_TRUE(clientes->isEmpty());
    EXPECT_TRUE(clientes->sql().endsWith("ST_ATIVO = 'S'")) << clientes->sql().toStdString();
    EXPECT_FALSE(clientes->sql().contains("and  and"));

    SearchFilter::apply(*clientes, SearchFilter::showAllCondition(kAtivos));
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 2, 4}));
}

TEST_F(SearchFilterDb, LookupListReadsItsOwnCopyAndLeavesTheFormsListInPlace) {
    // cidades is moved to its last row first. lookupItems must list both cities in name order
    // without moving cidades off record 2, the last of its two rows.
    cidades->last();
    const QList<SearchFilter::LookupItem> items =
        SearchFilter::lookupItems(clientes->fieldByName("lkCidade"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, "Campinas");
    EXPECT_EQ(items[0].key.toInt(), 7);
    EXPECT_EQ(items[1].text, "Santos");
    EXPECT_EQ(cidades->recNo(), 2);

    SearchFilter f({});
    // Filtering on Campinas' key 7 gives rows 1 and 5, the two with that city.
    f.addLookup(SearchFilter::columnOf(clientes->fieldByName("lkCidade")), items[0].key);
    SearchFilter::apply(*clientes, f.condition());
    EXPECT_EQ(ids(*clientes), (QList<int>{1, 5}));
}

} // namespace
