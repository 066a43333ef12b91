/*
 * Tests SortOrder, which collects dataset fields, each with a descending flag, and renders them as
 * an order-by clause. It also tests the static helpers that splice such a clause into SQL text,
 * list the fields offered for sorting, and reopen a dataset with a new clause. The database cases
 * run against the clientes dataset of the ClientesTest fixture; the text case needs no database.
 */
#include "SearchSortTestSupport.h"

#include "framework/SortOrder.h"

namespace {

using SortOrderDb = ClientesTest;

// Each case builds a fresh SortOrder, so fields never carry over between cases. The lookup case
// shows that a lookup field is ordered by its key column, not its shown text, and an empty order
// renders as an empty string.
TEST_F(SortOrderDb, ClauseListsTheChosenFieldsWithTheirDirection) {
    struct Case {
        const char* what;
        QList<std::pair<const char*, bool>> fields; // name, descending
        QString expected;
    };
    const Case cases[] = {
        {"name, then date reversed",
         {{"NM_CLI", false}, {"DT_CAD", true}},
         " order by NM_CLI asc ,DT_CAD desc "},
        {"one field reversed", {{"VL_LIMITE", true}}, " order by VL_LIMITE desc "},
        {"a lookup sorts by its key", {{"lkCidade", false}}, " order by ID_CIDADE asc "},
        {"nothing chosen", {}, ""},
    };
    for (const Case& c : cases) {
        SortOrder order;
        for (const auto& [name, descending] : c.fields)
            order.add(clientes->fieldByName(name), descending);
        EXPECT_EQ(order.clause(), c.expected) << c.what;
    }
}

// replaceOrderBy cuts everything from an existing "order by" and appends the new clause to what
// remains. A trailing blank plus the clause's own leading blank therefore gives two spaces. With
// an empty clause it only cuts, and text without an order by is left unchanged.
TEST(SortOrderText, ReplacesOrAppendsOrCutsTheOrderClause) {
    const QString clause = " order by NM asc ";
    const std::tuple<QString, QString, QString> cases[] = {
        {"select * from T where 0=0 order by ID", clause, "select * from T where 0=0  order by NM asc "},
        {"select * from T where 0=0 ", clause, "select * from T where 0=0  order by NM asc "},
        {"select * from T where 0=0 order by ID", "", "select * from T where 0=0 "},
        {"select * from T where 0=0", "", "select * from T where 0=0"},
    };
    for (const auto& [sql, c, expected] : cases)
        EXPECT_EQ(SortOrder::replaceOrderBy(sql, c), expected) << sql.toStdString();
}

// The labels come back in the dataset's field order, not alphabetically.
TEST_F(SortOrderDb, OffersEveryLabelledFieldInFieldOrder) {
    EXPECT_EQ(SortOrder::fieldLabels(*clientes),
              (QStringList{"Código", "Nome", "Limite", "Cadastro", "Registro", "UF", "Ativo", "Observação",
                           "Cidade"}));
}

TEST_F(SortOrderDb, ReopensInTheChosenOrderAndClearingDropsTheClause) {
    // Walks the whole dataset from the first record and collects ID_CLI, so each check sees the
    // complete row order after apply has reopened it.
    const auto order = [this] {
        QList<int> out;
        for (clientes->first(); !clientes->eof(); clientes->next())
            out << clientes->fieldByName("ID_CLI").asInteger();
        return out;
    };
    // Renders as " order by SG_ESTADO asc ,NM_CLI desc ", so customers in the same state come out
    // in reverse name order.
    SortOrder byStateThenName;
    byStateThenName.add(clientes->fieldByName("SG_ESTADO"), false);
    byStateThenName.add(clientes->fieldByName("NM_CLI"), true);
    SortOrder::apply(*clientes, byStateThenName.clause());
    // Firebird puts NULLs first when ascending.
    EXPECT_EQ(order(), (QList<int>{4, 5, 2, 1, 3}));

    // The lookup field orders by its key ID_CIDADE descending, and ID_CLI ascending settles ties,
    // so the expected sequence is fully determined.
    SortOrder byCity;
    byCity.add(clientes->fieldByName("lkCidade"), true);
    byCity.add(clientes->fieldByName("ID_CLI"), false);
    SortOrder::apply(*clientes, byCity.clause());
    EXPECT_EQ(order(), (QList<int>{3, 1, 5, 2, 4}));

    // An empty SortOrder yields an empty clause, which must strip the previous order by while the
    // dataset stays open with its rows.
    SortOrder::apply(*clientes, SortOrder().clause());
    EXPECT_FALSE(clientes->sql().contains("order by"));
    EXPECT_TRUE(clientes->isActive());
    EXPECT_EQ(clientes->recordCount() > 0, true);
}

} // namespace
