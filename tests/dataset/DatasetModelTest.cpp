/*
 * Checks that DatasetModel presents a Dataset or MemTable as a Qt item model, with
 * QAbstractItemModelTester failing the test at once on any inconsistent signal or count. The model
 * shows only visible fields, uses display labels and formats for the display role, and grows in
 * batches through canFetchMore/fetchMore as the dataset reads rows lazily. It follows navigation,
 * edits, inserts, deletes, posts, cancels and closes made on the dataset. Edits typed through
 * setData move the dataset to that row and put it in Edit state.
 */
#include "DatasetTestSupport.h"

#include "dataset/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using Model = DatasetTest;

TEST_F(Model, ShowsVisibleFieldsAndReadsRowsInBatches) {
    exec("create table M (ID integer not null primary key, NOME varchar(30), VALOR numeric(15,2), DT date)");
    exec("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
         "insert into M values (:i, 'row ' || :i, :i * 1000.5, dateadd(:i day to date '2016-01-01')); "
         "i = i + 1; end end");
    Dataset ds(*tr, "select * from M order by ID");
    ds.defineField("VALOR").setDisplayFormat("#,##0.00");
    ds.defineField("DT").setDisplayFormat("dd/mm/yyyy");
    ds.defineField("NOME").setDisplayLabel("Nome");
    ds.defineField("ID").setVisible(false);
    DatasetModel model(&ds);
    // With a batch of 100, one fetchMore after open brings the model from the single row read by
    // open to 101 rows.
    model.setBatchSize(100);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);

    ds.open();
    // Four columns are selected but ID is hidden, leaving NOME, VALOR and DT.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome");
    // VALOR has no display label of its own, so its header falls back to the field name.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "VALOR");
    // Opening reads only the first row, so the model starts with one row before any fetchMore.
    EXPECT_EQ(model.rowCount(), 1);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 101);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "row 2");
    // Row 2 holds 2 * 1000.5 = 2001, shown with the "#,##0.00" mask and Brazilian separators as
    // "2.001,00".
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "2.001,00");
    // Date '2016-01-01' plus 2 days is 3 January, shown day first.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "03/01/2016");
    // The edit role returns the raw value with no display mask applied.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "2001");
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable); // no update object

    // last() reads every remaining row, and the model follows the dataset to 1000 rows with
    // nothing left to fetch.
    ds.last();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore({}));
    // Closing the dataset empties the model of both rows and columns.
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(Model, FollowsInsertsDeletesPostsAndEdits) {
    makeNumbered("T", 3);
    UpdateSql upd;
    Dataset ds(*tr, "select * from T order by ID");
    ds.setUpdateObject(&upd);
    // Cached updates keep posts and deletes in the buffer, so cancelUpdates below can undo them.
    ds.setCachedUpdates(true);
    ds.open();
    DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    while (model.canFetchMore({}))
        model.fetchMore({});
    ASSERT_EQ(model.rowCount(), 3);

    ds.first();
    // Inserting at the first row adds a model row, and cancelling it removes that row again.
    ds.insert();
    EXPECT_EQ(model.rowCount(), 4);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    // Typing into a cell moves to its row and edits it.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.flags(model.index(2, 1)) & Qt::ItemIsEditable);
    // Row index 2 is the dataset's third record (recNo is 1-based), so setData moves there and
    // enters Edit before writing.
    ASSERT_TRUE(model.setData(model.index(2, 1), "três"));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "três");
    ASSERT_TRUE(model.setData(model.index(0, 1), "um")); // leaving the row posts it
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "três");
    // Row 3 was already posted when the edit moved to row 1, so cancel reverts only row 1 and
    // "três" stays.
    ds.cancel();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "row 1");

    // Deleting the current first row (ID 1) shifts ID 2 to model row 0.
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "2");
    ds.cancelUpdates();
    EXPECT_EQ(model.rowCount(), 3);

    // A beforeEdit handler that throws Abort makes setData return false and leave the cell value
    // as it was.
    ds.beforeEdit = [](DatasetBase&) { throw Abort(); };
    EXPECT_FALSE(model.setData(model.index(0, 1), "recusado"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "row 1");
}

TEST_F(Model, FollowsAMemoryTable) {
    MemTable mm;
    mm.addField("CD", ColumnType::VarChar, 4);
    mm.addNumericField("QT", 9, 1);
    // With CD as the index field, rows appended as B, C, A appear sorted, so row 0 is A.
    mm.setIndexFieldName("CD");
    DatasetModel model(&mm);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    mm.open();
    for (const char* cd : {"B", "C", "A"}) {
        mm.append();
        mm.fieldByName("CD").setValue(cd);
        mm.fieldByName("QT").setValue(1);
        mm.post();
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "A");
    // A display format set after rows exist changes the model's text at once.
    mm.fieldByName("QT").setDisplayFormat("0.0");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1,0");
    mm.emptyDataset();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
