/*
 * Checks PreparaProgresso and ReabreConsulta against real datasets, with FakeProgress recording
 * the range and position each sets. PreparaProgresso is expected to read every row, size the bar
 * to the row count and return to the first record. ReabreConsulta is expected to move the query
 * onto the given transaction with new SQL and read all rows.
 */
#include "DatasetTestSupport.h"

#include "dataset/DatasetUtil.h"
#include "framework/Progress.h"

namespace {

// Keeps the last range and value it was given so the tests can inspect them.
struct FakeProgress : Progress {
    int min = -1, max = -1, pos = -1;
    void setRange(int minimum, int maximum) override {
        min = minimum;
        max = maximum;
    }
    void setValue(int value) override { pos = value; }
    int value() const override { return pos; }
    int maximum() const override { return max; }
};

using Util = DatasetTest;

TEST_F(Util, PreparaProgressoCountsEveryRowAndGoesBackToTheFirst) {
    makeNumbered("T", 2500);
    Dataset query(*tr, "select * from T order by ID");
    query.open();
    // Starting away from the first record shows that PreparaProgresso moves back to it.
    query.moveBy(10);
    FakeProgress bar;
    PreparaProgresso(bar, query);
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 2500);
    EXPECT_EQ(bar.pos, 0);
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_TRUE(query.bof());

    MemTable empty;
    empty.addField("A", ColumnType::Integer);
    empty.open();
    // An open MemTable with no rows gives a maximum of 0.
    PreparaProgresso(bar, empty);
    EXPECT_EQ(bar.max, 0);
}

TEST_F(Util, ReabreConsultaMovesTheQueryToTheAuxiliaryTransactionWithAllRows) {
    makeNumbered("T", 300);
    Transaction IBT_Gen(db.connection());
    Dataset query(*tr, "select * from T where ID = :id");
    query.setParam("id", 1);
    query.open();
    const QString text = " select ID, NOME from T where ID > 100";
    // The new text, leading space included, replaces the SQL verbatim; ID > 100 leaves 200 of 300
    // rows, all read.
    ReabreConsulta(query, IBT_Gen, text);
    EXPECT_EQ(&query.transaction(), &IBT_Gen);
    EXPECT_EQ(query.sql(), text);
    EXPECT_TRUE(query.isAllFetched());
    EXPECT_EQ(query.recordCount(), 200);
    EXPECT_TRUE(IBT_Gen.inTransaction());
}

} // namespace
