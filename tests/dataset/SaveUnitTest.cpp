/*
 * Tests postAndApply, which posts the current row and writes it through an UpdateSql's insert,
 * modify or delete text in one step, with cached updates on and off. SetUp creates CLI with a
 * unique NOME and two rows. openDs reopens a Dataset over CLI in the fixture's transaction, and
 * stored() reads the table back as ID:NOME:OBS strings. The tests check that a refused write keeps
 * the dataset in Insert or Edit with the typing and nothing pending. They also check that a modify
 * writes only changed columns and that a row deleted elsewhere raises RecordGone.
 */
#include "DatasetTestSupport.h"

namespace {

// Saving a record as one unit of work, and what two workstations do to the same rows.
class SaveUnit : public DatasetTest {
protected:
    // Holds the texts the dataset writes rows with; :OLD_ID is the key as read, so a modify may
    // also change ID.
    UpdateSql upd;
    std::unique_ptr<Dataset> ds;

    void SetUp() override {
        DatasetTest::SetUp();
        exec("create table CLI (ID integer not null primary key, NOME varchar(30) not null, "
             "OBS varchar(30), unique (NOME))");
        exec("create table LOG (TXT varchar(30))");
        exec("insert into CLI values (1, 'um', 'o1')");
        exec("insert into CLI values (2, 'dois', 'o2')");
        upd.setInsertSql("insert into CLI (ID, NOME, OBS) values (:ID, :NOME, :OBS)");
        upd.setModifySql("update CLI set ID = :ID, NOME = :NOME, OBS = :OBS where ID = :OLD_ID");
        upd.setDeleteSql("delete from CLI where ID = :OLD_ID");
    }

    // Replaces any earlier dataset, so each loop pass starts from a fresh read of CLI, which takes
    // in the rows committed by earlier passes.
    void openDs(bool cached) {
        ds = std::make_unique<Dataset>(*tr, "select * from CLI order by ID");
        ds->setUpdateObject(&upd);
        ds->setCachedUpdates(cached);
        ds->open();
    }

    // coalesce turns a null OBS into '-', so every row yields one comparable string.
    QStringList stored(Transaction* t = nullptr) {
        return column("select ID || ':' || NOME || ':' || coalesce(OBS, '-') from CLI order by ID", t);
    }
    void set(const char* field, const QVariant& v) { ds->fieldByName(field).setValue(v); }
};

TEST_F(SaveUnit, ARefusedSaveWritesNothingAndKeepsTheTyping) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        openDs(cached);
        // What a rule writes while the row posts goes back with it.
        ds->afterPost = [&](DatasetBase&) { executeImmediate(*tr, "insert into LOG values ('gravou')"); };
        ds->append();
        set("ID", 3);
        set("NOME", "um"); // taken
        set("OBS", "digitado");
        // 'um' clashes with row 1's unique NOME, so the server refuses the insert with a
        // DatabaseError.
        EXPECT_THROW(ds->postAndApply(), DatabaseError);
        EXPECT_EQ(ds->state(), DatasetState::Insert);
        EXPECT_TRUE(ds->isModified());
        EXPECT_EQ(ds->fieldByName("OBS").asString(), "digitado");
        // Nothing is left queued for a later applyUpdates, even in cached mode.
        EXPECT_FALSE(ds->updatesPending());
        EXPECT_EQ(scalar("select count(*) from LOG").toInt(), 0);

        set("NOME", cached ? "tres" : "quatro");
        set("ID", cached ? 3 : 4);
        // With a free name and key the same typed row now saves: the cached pass uses ID 3 and the
        // other ID 4, so both rows end up stored with OBS 'digitado'.
        ds->postAndApply();
        EXPECT_EQ(ds->state(), DatasetState::Browse);
        EXPECT_FALSE(ds->updatesPending());
        // Makes this pass's row permanent while keeping the transaction, so the next pass's fresh
        // read sees it.
        tr->commitRetaining();
        ds->afterPost = nullptr;
        executeImmediate(*tr, "delete from LOG");
    }
    EXPECT_EQ(stored(), (QStringList{"1:um:o1", "2:dois:o2", "3:tres:digitado", "4:quatro:digitado"}));

    // An edit refused after the cache took it: back in edit, the row as read in the cache.
    openDs(true);
    ds->edit();
    set("NOME", "dois");
    EXPECT_THROW(ds->postAndApply(), DatabaseError);
    // The row had entered the cache before the server refused it, yet the dataset is back in Edit
    // with the typed name, and cancel restores NOME as read, 'um'.
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "dois");
    ds->cancel();
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "um");
    EXPECT_FALSE(ds->updatesPending());
}

TEST_F(SaveUnit, AModifyWritesOnlyWhatThisUserChanged) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        openDs(cached);
        // Each pass edits a different row, so both outcomes can be checked in the final list.
        ASSERT_TRUE(ds->locate("ID", cached ? 1 : 2));
        ds->edit();
        set("NOME", cached ? "UM" : "DOIS");
        // Meanwhile another workstation changes another column of the same row and commits.
        Transaction other(db.connection());
        executeImmediate(other,
                         QStringLiteral("update CLI set OBS = 'outra' where ID = %1").arg(cached ? 1 : 2));
        other.commit();
        // Only NOME is written, so the other workstation's OBS 'outra' survives, as the list below
        // shows.
        ds->postAndApply();
        tr->commitRetaining();
    }
    EXPECT_EQ(stored(), (QStringList{"1:UM:outra", "2:DOIS:outra"}));

    // Nothing changed: nothing written, no complaint.
    openDs(false);
    ds->edit();
    set("NOME", "UM");
    EXPECT_NO_THROW(ds->postAndApply());
}

TEST_F(SaveUnit, AModifyOrDeleteOfARowDeletedElsewhereFailsAsRecordGone) {
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached);
        // Each pass restarts from the single row 1, which the delete below removes after the
        // dataset has read it.
        exec("delete from CLI");
        exec("insert into CLI values (1, 'um', 'o1')");
        openDs(cached);
        exec("delete from CLI where ID = 1");
        ds->edit();
        set("OBS", "perdido");
        // The row is gone from the table, so the modify finds nothing to update and raises
        // RecordGone, leaving the dataset in Edit.
        EXPECT_THROW(ds->postAndApply(), RecordGone);
        EXPECT_EQ(ds->state(), DatasetState::Edit);
        ds->cancel();
        // With cached updates the delete is only queued, and the missing row shows when
        // applyUpdates writes it; without them deleteRecord writes at once and throws.
        if (cached) {
            ds->deleteRecord();
            EXPECT_THROW(ds->applyUpdates(), RecordGone);
        } else {
            EXPECT_THROW(ds->deleteRecord(), RecordGone);
        }
    }
}

} // namespace
