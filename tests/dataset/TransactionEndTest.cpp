/*
 * Tests what ending the shared transaction does to open Datasets over table T, which SetUp fills
 * with 1000 rows. commitRetaining and rollbackRetaining leave cursors reading. A hard commit or
 * rollback ends the transaction but leaves the dataset open. Without pending changes it keeps the
 * rows it holds and reads on in the transaction's next start. With cached changes pending it first
 * reads every row and keeps its state and typing for a later applyUpdates. Commit and rollback
 * texts run through a Dataset act on the Transaction object in the same way.
 */
#include "DatasetTestSupport.h"

#include "dataset/DatasetModel.h"

#include <QAbstractItemModelTester>

namespace {

class TransactionEnd : public DatasetTest {
protected:
    void SetUp() override {
        DatasetTest::SetUp();
        // T gets 1000 rows; the tests expect IDs 1 to 1000 and a NOME column.
        makeNumbered("T", 1000);
    }
};

TEST_F(TransactionEnd, CommitRetainingKeepsTheCursorReading) {
    Dataset a(*tr, "select * from T order by ID");
    Dataset b(*tr, "select * from T order by ID desc");
    a.open();
    b.open();
    tr->commitRetaining();
    tr->rollbackRetaining();
    // Only the first row has been fetched, yet the retaining calls left the cursor open, so last()
    // below still reaches all 1000.
    EXPECT_EQ(a.recordCount(), 1);
    a.last();
    b.last();
    EXPECT_EQ(a.recordCount(), 1000);
    // b reads in descending order, so its last row is ID 1.
    EXPECT_EQ(b.fieldByName("ID").asInteger(), 1);
}

TEST_F(TransactionEnd, HardCommitLeavesAListWithoutChangesWhereItWasAndReadsOnLater) {
    Dataset ds(*tr, "select * from T order by ID");
    DatasetModel model(&ds);
    // In Fatal mode the tester stops the test on any inconsistent model signal while rows are kept
    // across the commit and fetched after it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    // Moving by 9 from row 1 fetches up to row 10, which is what the commit finds held.
    ds.moveBy(9);
    tr->commit();
    EXPECT_TRUE(ds.isActive());
    EXPECT_FALSE(ds.isAllFetched());
    // The commit neither fetched the rest nor closed the list: 10 rows are held and row 10 is
    // current.
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.recNo(), 10);

    // Read on in the transaction's next start, from the row after the last one held.
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 11);
    ds.last();
    EXPECT_EQ(ds.recordCount(), 1000);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1000);
    // Reading on started the transaction again after the commit.
    EXPECT_TRUE(tr->inTransaction());
}

TEST_F(TransactionEnd, HardCommitOrRollbackReadsTheRestFirstAndKeepsTheDatasetAsItWas) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        UpdateSql upd;
        upd.setModifySql("update T set NOME = :NOME where ID = :OLD_ID");
        Dataset ds(*tr, "select * from T order by ID");
        ds.setUpdateObject(&upd);
        ds.setCachedUpdates(true);
        DatasetModel model(&ds);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ds.open();
        // Row 5 is being edited when the transaction ends, with most of the 1000 rows still
        // unfetched.
        ds.moveBy(4);
        ds.edit();
        ds.fieldByName("NOME").setValue("pendente");
        ASSERT_LT(ds.recordCount(), 1000);

        // Either end first fetches every remaining row, so the model grows to 1000 rows while the
        // tester checks each signal.
        commit ? tr->commit() : tr->rollback();
        EXPECT_FALSE(tr->inTransaction());
        EXPECT_TRUE(ds.isActive());
        EXPECT_TRUE(ds.isAllFetched());
        EXPECT_EQ(ds.recordCount(), 1000);
        EXPECT_EQ(model.rowCount(), 1000);
        EXPECT_EQ(ds.state(), DatasetState::Edit);
        EXPECT_EQ(ds.recNo(), 5);
        EXPECT_EQ(ds.fieldByName("NOME").asString(), "pendente");

        // Nothing is lost: the pending change is written in the transaction's next start.
        ds.applyUpdates();
        EXPECT_EQ(scalar("select NOME from T where ID = 5"), QVariant("pendente"));
        ds.last();
        EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1000);
        // Undoes the applied write, so the next pass starts from unchanged data.
        tr->rollback();
    }
}

TEST_F(TransactionEnd, CommitTextsActOnTheTransactionObject) {
    Dataset reader(*tr, "select * from T order by ID");
    reader.open();
    // A Dataset without select text, used only to run statements.
    Dataset gen(*tr);
    gen.setSql("update T set NOME = 'mudou' where ID = :id");
    gen.setParam("id", 1);
    gen.execSql();
    EXPECT_EQ(gen.rowsAffected(), 1);

    // Leading space and lower case still make this a commit text; the retaining form keeps tr
    // active.
    gen.setSql(" commit retain");
    gen.execSql();
    EXPECT_TRUE(tr->inTransaction());
    Transaction other(db.connection());
    // A separate transaction sees 'mudou', so the update really was committed.
    EXPECT_EQ(scalar("select NOME from T where ID = 1", &other), QVariant("mudou"));

    gen.setSql("update T set NOME = 'de novo' where ID = 1");
    gen.execSql();
    gen.setSql(" commit");
    gen.execSql();
    EXPECT_FALSE(tr->inTransaction());
    // Told before the end, like any hard commit: the open list stays as it was.
    EXPECT_TRUE(reader.isActive());
    // The reader had fetched one row when the commit came and keeps just that one.
    EXPECT_EQ(reader.recordCount(), 1);
    EXPECT_EQ(scalar("select NOME from T where ID = 1", &other), QVariant("de novo"));

    gen.setSql("update T set NOME = 'desfeito' where ID = 1");
    gen.execSql();
    gen.setSql("ROLLBACK");
    gen.execSql();
    // ROLLBACK in capitals matches as well and discards 'desfeito'.
    EXPECT_EQ(scalar("select NOME from T where ID = 1"), QVariant("de novo"));
    gen.execSql(); // nothing started: nothing to end
}

} // namespace
