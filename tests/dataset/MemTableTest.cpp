/*
 * Tests an in-memory table, Requisicao, whose columns and index on CD_SERVICO are declared in its
 * constructor and which is then opened, filled and changed through the same append, edit and post
 * cycle as a database dataset. The tests check four things. Rows stay sorted by the index field,
 * and a duplicate key is refused while the row is left in Insert. Field size, scale and required
 * flags hold on post, and closing drops the rows. A beforeInsert hook that throws Abort stops
 * insert and append while edit still works.
 */
#include "DatasetTestSupport.h"

namespace {

// The shape of the requisition memory table.
struct Requisicao : MemTable {
    // Declares the layout before open, since an open table refuses new fields. The index on
    // CD_SERVICO keeps rows sorted by that text and refuses a second row with the same code.
    Requisicao() {
        addField("ID_SERVICO_CLI", ColumnType::Integer, 0, true);
        addField("CD_SERVICO", ColumnType::VarChar, 13, true);
        addField("NM_SERVICO", ColumnType::VarChar, 60, true);
        // QT_SERVICO holds at most nine digits with one after the point, so text 2,25 becomes 2.3
        // and 100000000 is refused.
        addNumericField("QT_SERVICO", 9, 1);
        addNumericField("QT_DECIMAIS", 18, 4);
        setIndexFieldName("CD_SERVICO");
    }
    // Appends, fills the three required fields and posts, so each call leaves the new row current
    // in its sorted place; a key clash surfaces as the DatasetError thrown by post.
    void add(int id, const char* code, const char* name) {
        append();
        fieldByName("ID_SERVICO_CLI").setValue(id);
        fieldByName("CD_SERVICO").setValue(code);
        fieldByName("NM_SERVICO").setValue(name);
        post();
    }
};

TEST(MemTable, RowsStayInIndexOrderAndADuplicateKeyIsRefused) {
    Requisicao mm;
    mm.open();
    EXPECT_TRUE(mm.isEmpty());
    mm.add(1, "0300", "Cópia A4");
    mm.add(2, "0100", "Impressão");
    mm.add(3, "0200", "Digitalização");
    // Codes sort as text, so 0100 comes first even though it was added second.
    EXPECT_EQ(bufferedKeys(mm, "CD_SERVICO"), (QStringList{"0100", "0200", "0300"}));
    EXPECT_EQ(mm.fieldByName("CD_SERVICO").asString(), "0200"); // the posted row stays current

    mm.append();
    mm.fieldByName("ID_SERVICO_CLI").setValue(4);
    mm.fieldByName("CD_SERVICO").setValue("0100");
    mm.fieldByName("NM_SERVICO").setValue("Outra");
    try {
        mm.post();
        FAIL() << "duplicate key accepted";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), "Key violation.");
    }
    // A refused post keeps the row in Insert with its typing, so changing only the key and posting
    // again is enough.
    EXPECT_EQ(mm.state(), DatasetState::Insert);
    mm.fieldByName("CD_SERVICO").setValue("0000");
    mm.post();
    EXPECT_EQ(bufferedKeys(mm, "CD_SERVICO"), (QStringList{"0000", "0100", "0200", "0300"}));

    ASSERT_TRUE(mm.locate("CD_SERVICO", "0300"));
    mm.edit();
    mm.fieldByName("CD_SERVICO").setValue("0050");
    mm.post();
    // Editing the key moves the row: 0300 became 0050, which sorts after 0000 (ID 4) and before
    // 0100 (ID 1), giving IDs 4,1,2,3 with the edited row current at position 2.
    EXPECT_EQ(bufferedKeys(mm, "ID_SERVICO_CLI"), (QStringList{"4", "1", "2", "3"}));
    EXPECT_EQ(mm.recNo(), 2);

    mm.deleteRecord();
    EXPECT_EQ(bufferedKeys(mm, "ID_SERVICO_CLI"), (QStringList{"4", "2", "3"}));
    // Removes every row but leaves the table open, unlike close.
    mm.emptyDataset();
    EXPECT_TRUE(mm.isEmpty());
    EXPECT_TRUE(mm.isActive());
}

TEST(MemTable, FieldsKeepTheirDefinitions) {
    Requisicao mm;
    mm.open();
    mm.add(1, "01", "Serviço");
    mm.edit();
    Field& qt = mm.fieldByName("QT_SERVICO");
    qt.setValue("2,25");
    EXPECT_EQ(qt.asDecimal(), Decimal(23, 1));          // one decimal place, rounded half away from zero
    EXPECT_THROW(qt.setValue(100000000), DatasetError); // nine digits in all
    mm.fieldByName("NM_SERVICO").clear();
    // NM_SERVICO was declared required, so posting with it cleared throws FieldRequired and leaves
    // the edit pending for cancel to undo.
    EXPECT_THROW(mm.post(), FieldRequired);
    mm.cancel();
    EXPECT_EQ(mm.fieldByName("NM_SERVICO").asString(), "Serviço");
    EXPECT_EQ(mm.fieldByName("CD_SERVICO").size(), 13);
    EXPECT_EQ(mm.fieldByName("QT_DECIMAIS").scale(), 4);
    EXPECT_THROW(mm.addField("X", ColumnType::Integer), DatasetError); // open: the layout is fixed
    mm.close();
    mm.open();
    EXPECT_TRUE(mm.isEmpty()); // closing drops the rows
}

TEST(MemTable, InsertGuardedByTagIsRefusedSilently) {
    Requisicao mm;
    // Runs before each insert or append, and throwing Abort there stops the call; the tag set by
    // the caller decides whether new rows are allowed.
    mm.beforeInsert = [](DatasetBase& d) {
        if (d.tag() != 1)
            throw Abort();
    };
    mm.open();
    mm.setTag(1);
    mm.add(1, "01", "Cópia");
    mm.add(2, "02", "Impressão");
    mm.setTag(0);
    mm.first();

    EXPECT_THROW(mm.insert(), Abort);
    EXPECT_THROW(mm.append(), Abort);
    // The refused calls leave the table browsing the first of its two rows.
    EXPECT_EQ(mm.state(), DatasetState::Browse);
    EXPECT_EQ(mm.recordCount(), 2);
    EXPECT_EQ(mm.recNo(), 1);
    mm.edit(); // quantities may still be typed
    mm.fieldByName("QT_SERVICO").setValue(5);
    mm.post();
    EXPECT_EQ(mm.fieldByName("QT_SERVICO").asInteger(), 5);
}

} // namespace
