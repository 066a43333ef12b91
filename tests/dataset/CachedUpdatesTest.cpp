/*
 * Tests a dataset with cached updates. Posts and deletes stay in the dataset until applyUpdates
 * writes them through the UpdateSql statements in the dataset's transaction, and cancelUpdates
 * drops them. The fixture reads three CLI rows into a cached dataset, and stored reads what the
 * table holds, optionally through another transaction, to show when writes arrive. Other tests
 * cover a failed apply, writing at once without caching, and datasets with no update object.
 */
#include "DatasetTestSupport.h"

namespace {

class Cached : public DatasetTest {
protected:
    // Declared before ds, so it is destroyed after the dataset that points to it.
    UpdateSql upd;
    std::unique_ptr<Dataset> ds;

    void SetUp() override {
        DatasetTest::SetUp();
        exec(
            "create table CLI (ID integer not null primary key, NOME varchar(30) not null, OBS varchar(30))");
        exec("insert into CLI values (1, 'um', 'o1')");
        exec("insert into CLI values (2, 'dois', 'o2')");
        exec("insert into CLI values (3, 'tres', 'o3')");
        // OBS is in no statement: this dataset never writes it.
        upd.setInsertSql("insert into CLI (ID, NOME) values (:ID, :NOME)");
        // The row is found by OLD_ID, the key as it was read, so a changed key still updates the
        // right row.
        upd.setModifySql("update CLI set ID = :ID, NOME = :NOME where ID = :OLD_ID");
        // The parameter is written old_id in lower case here, while the modify statement uses
        // OLD_ID; both bind the key as read.
        upd.setDeleteSql("delete from CLI where ID = :old_id");
        ds = std::make_unique<Dataset>(*tr, "select * from CLI order by ID");
        ds->setUpdateObject(&upd);
        ds->setCachedUpdates(true);
        ds->open();
        // Reads every row into the buffer so locate and bufferedKeys see all three.
        ds->fetchAll();
    }

    QStringList stored(Transaction* t = nullptr) {
        // Each row becomes ID:NOME:OBS, with - for a null OBS, so an OBS that was never written
        // shows as -.
        return column("select ID || ':' || NOME || ':' || coalesce(OBS, '-') from CLI order by ID", t);
    }
    void set(const char* field, const QVariant& v) { ds->fieldByName(field).setValue(v); }
    void appendRow(int id, const char* nome, const char* obs = nullptr) {
        ds->append();
        set("ID", id);
        set("NOME", nome);
        if (obs)
            set("OBS", obs);
        ds->post();
    }
};

const QStringList original{"1:um:o1", "2:dois:o2", "3:tres:o3"};

TEST_F(Cached, ChangesReachTheDatabaseOnlyAtApplyByTheOldKeyWithTheListedColumns) {
    ds->edit(); // row 1: new key, new name, and an OBS the statements do not list
    set("ID", 10);
    set("NOME", "dez");
    set("OBS", "nunca gravado");
    ds->post();
    ASSERT_TRUE(ds->locate("ID", 2));
    ds->deleteRecord();
    appendRow(4, "quatro", "também não");
    appendRow(5, "cinco");
    ds->deleteRecord(); // inserted and deleted before apply: nothing to write
    ASSERT_TRUE(ds->locate("ID", 10));
    ds->edit(); // changed twice: still found by the key it was read with
    set("NOME", "dez!");

    EXPECT_EQ(stored(), original);
    EXPECT_TRUE(ds->updatesPending());
    // oldValue is still the value read from the table, 1, after two edits and a key change; OLD_ID
    // binds this value at apply.
    EXPECT_EQ(ds->fieldByName("ID").oldValue(), QVariant(1));

    ds->applyUpdates(); // posts the pending edit first
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_FALSE(ds->updatesPending());
    // Row 2 is gone and row 5 never written. Row 1 is now 10 and keeps its old OBS, since no
    // statement sets OBS, and row 4 has a null OBS.
    EXPECT_EQ(stored(), (QStringList{"3:tres:o3", "4:quatro:-", "10:dez!:o1"}));
    // The buffer keeps the dataset's own order, with 10 in row 1's place, while stored orders the
    // table by ID.
    EXPECT_EQ(bufferedKeys(*ds), (QStringList{"10", "3", "4"}));

    // Written in the dataset's transaction: others see it at the commit.
    Transaction other(db.connection());
    EXPECT_EQ(stored(&other), original);
    // The changes become visible to other transactions, while the dataset's transaction stays open
    // for further use.
    tr->commitRetaining();
    EXPECT_EQ(stored(&other), (QStringList{"3:tres:o3", "4:quatro:-", "10:dez!:o1"}));

    ds->applyUpdates(); // nothing left to write
    EXPECT_EQ(stored(), (QStringList{"3:tres:o3", "4:quatro:-", "10:dez!:o1"}));
}

TEST_F(Cached, CancelUpdatesBringsBackTheRowsAsReadInTheirPlaces) {
    ds->first();
    ds->insert(); // before row 1
    set("ID", 0);
    set("NOME", "zero");
    ds->post();
    ASSERT_TRUE(ds->locate("ID", 2));
    ds->deleteRecord();
    ASSERT_TRUE(ds->locate("ID", 3));
    ds->edit();
    set("NOME", "TRES");
    ds->post();
    ds->first();
    ds->deleteRecord(); // the inserted row
    ASSERT_TRUE(ds->locate("ID", 1));
    ds->edit();
    set("NOME", "pendente");

    // Drops the pending edit and every cached change: row 2 returns in its place, TRES goes back
    // to tres, and the inserted row stays gone.
    ds->cancelUpdates();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_FALSE(ds->updatesPending());
    EXPECT_EQ(bufferedKeys(*ds), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(bufferedKeys(*ds, "NOME"), (QStringList{"um", "dois", "tres"}));
    // Nothing is pending, so apply writes nothing.
    ds->applyUpdates();
    EXPECT_EQ(stored(), original);
}

TEST_F(Cached, FailedApplyLeavesNothingWrittenAndKeepsTheCache) {
    appendRow(4, "quatro");
    appendRow(1, "repetido"); // primary key violation at apply
    try {
        ds->applyUpdates();
        FAIL() << "duplicate key applied";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("violation of PRIMARY or UNIQUE KEY constraint")) << e.what();
    }
    EXPECT_EQ(stored(), original); // the first insert went back too
    EXPECT_TRUE(ds->updatesPending());

    // The refused row is still current and still pending, so changing its key and applying again
    // writes both cached inserts.
    ds->edit();
    set("ID", 5);
    ds->applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"1:um:o1", "2:dois:o2", "3:tres:o3", "4:quatro:-", "5:repetido:-"}));
}

TEST_F(Cached, WithoutCachedUpdatesPostAndDeleteWriteAtOnce) {
    // Uses the same UpdateSql without caching, so each post and delete runs its statement at once.
    Dataset direct(*tr, "select * from CLI order by ID");
    direct.setUpdateObject(&upd);
    direct.open();
    direct.edit();
    direct.fieldByName("NOME").setValue("UM");
    direct.post();
    EXPECT_EQ(stored().first(), "1:UM:o1");
    direct.next();
    direct.deleteRecord();
    EXPECT_EQ(stored(), (QStringList{"1:UM:o1", "3:tres:o3"}));
    // After row 2 is deleted the dataset stands on the row that followed it.
    EXPECT_EQ(direct.fieldByName("ID").asInteger(), 3);

    direct.append();
    direct.fieldByName("ID").setValue(3);
    direct.fieldByName("NOME").setValue("outro três");
    EXPECT_THROW(direct.post(), DatabaseError);
    EXPECT_EQ(direct.state(), DatasetState::Insert); // the typed row is still there to fix
    direct.fieldByName("ID").setValue(6);
    direct.post();
    EXPECT_EQ(stored().last(), "6:outro três:-");
}

TEST_F(Cached, DatasetsWithoutAnUpdateObjectCannotWrite) {
    Dataset readOnly(*tr, "select * from CLI");
    readOnly.open();
    try {
        readOnly.edit();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), "Cannot modify a read-only dataset");
    }
    EXPECT_EQ(readOnly.state(), DatasetState::Browse);

    Dataset cachedOnly(*tr, "select * from CLI");
    cachedOnly.setCachedUpdates(true);
    cachedOnly.open();
    cachedOnly.edit();
    cachedOnly.fieldByName("NOME").setValue("x");
    cachedOnly.post();
    // Caching lets the edit be posted without an update object, but applying it throws, and so
    // does turning caching off.
    EXPECT_THROW(cachedOnly.applyUpdates(), DatasetError);
    EXPECT_THROW(cachedOnly.setCachedUpdates(false), DatasetError);
}

} // namespace
