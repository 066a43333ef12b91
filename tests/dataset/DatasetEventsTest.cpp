/*
 * Tests the order in which dataset events fire and what an Abort raised by a handler leaves
 * behind. The fixture opens a cached dataset on three rows of T and attaches an EventLog. The log
 * records event names, take returns and clears them, and refuse names an event whose handler
 * throws Abort. fresh rebuilds the dataset and the log so that table cases share no state. Other
 * tests cover edit on an empty dataset, the required-field check on post, and which values on a
 * new row count as changes.
 */
#include "DatasetTestSupport.h"

namespace {

class Events : public DatasetTest {
protected:
    UpdateSql upd;
    std::unique_ptr<Dataset> ds;
    EventLog log;

    void SetUp() override {
        DatasetTest::SetUp();
        exec("create table T (ID integer not null primary key, NOME varchar(30) not null, OBS varchar(30))");
        exec("insert into T values (1, 'um', null)");
        exec("insert into T values (2, 'dois', null)");
        exec("insert into T values (3, 'tres', null)");
        fresh();
    }
    // A new dataset on the same rows (the cached changes of these tests never reach the table).
    void fresh() {
        ds.reset();
        log = EventLog();
        ds = std::make_unique<Dataset>(*tr, "select * from T order by ID");
        ds->setCachedUpdates(true);
        ds->setUpdateObject(&upd);
        ds->open();
        // The log is attached after open, so the opening's own events are not recorded.
        log.attach(*ds);
    }
    Field& f(const char* name) { return ds->fieldByName(name); }
};

using Op = std::function<void(Dataset&)>;

TEST_F(Events, OperationsFireTheirEventsInThePlatformOrder) {
    const Op none = [](Dataset&) {};
    const Op edited = [](Dataset& d) {
        d.edit();
        d.fieldByName("NOME").setValue("mudou");
    };
    const Op newRow = [](Dataset& d) {
        d.insert();
        d.fieldByName("ID").setValue(9);
        d.fieldByName("NOME").setValue("nove");
    };
    struct Case {
        const char* what;
        Op setup;
        Op op;
        QStringList expected;
    } cases[] = {
        {"open",
         [](Dataset& d) { d.close(); },
         [](Dataset& d) { d.open(); },
         {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"close", none, [](Dataset& d) { d.close(); }, {"BeforeClose", "AfterClose"}},
        {"insert",
         none,
         [](Dataset& d) { d.insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"append",
         none,
         [](Dataset& d) { d.append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"post", newRow, [](Dataset& d) { d.post(); }, {"BeforePost", "AfterPost"}},
        {"edit", none, [](Dataset& d) { d.edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"edit while editing", edited, [](Dataset& d) { d.edit(); }, {}},
        {"cancel", edited, [](Dataset& d) { d.cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"cancel while browsing", none, [](Dataset& d) { d.cancel(); }, {}},
        {"delete",
         none,
         [](Dataset& d) { d.deleteRecord(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"delete while inserting",
         newRow,
         [](Dataset& d) { d.deleteRecord(); },
         {"BeforeCancel", "AfterCancel"}},
        {"next", none, [](Dataset& d) { d.next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next from the last row, reaching eof",
         [](Dataset& d) { d.moveBy(2); },
         [](Dataset& d) { d.next(); },
         {"BeforeScroll", "AfterScroll"}},
        {"next at eof",
         [](Dataset& d) {
             // Last and then next reach eof; a further next fires BeforeScroll but, with no row to
             // move to, no AfterScroll.
             d.last();
             d.next();
         },
         [](Dataset& d) { d.next(); },
         {"BeforeScroll"}},
        {"last", none, [](Dataset& d) { d.last(); }, {"BeforeScroll", "AfterScroll"}},
        {"locate", none, [](Dataset& d) { d.locate("ID", 2); }, {"BeforeScroll", "AfterScroll"}},
        {"locate not found", none, [](Dataset& d) { d.locate("ID", 99); }, {}},
        {"insert with a changed row pending",
         edited,
         [](Dataset& d) { d.insert(); },
         {"BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
          "AfterScroll"}},
        {"next with an unchanged edit pending",
         [](Dataset& d) { d.edit(); },
         [](Dataset& d) { d.next(); },
         {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
    };
    // Each case starts from a fresh dataset on row 1 and runs its setup. The setup's events are
    // then discarded with take, so only the operation's own events are compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.setup(*ds);
        log.take();
        c.op(*ds);
        // Insert with a change pending posts it first, and next with an unchanged edit cancels it
        // first. Delete while inserting acts as a cancel, and edit while editing and cancel while
        // browsing fire nothing.
        EXPECT_EQ(log.take(), c.expected);
    }
}

TEST_F(Events, EditOnAnEmptyDatasetInserts) {
    // No row has a negative ID, so the query returns no rows.
    ds->setSql("select * from T where ID < 0");
    ds->open();
    log.take();
    // With no row to edit, edit starts an insert and fires the insert's full sequence.
    ds->edit();
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(log.take(),
              (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
}

TEST_F(Events, AbortInAHandlerLeavesStateRowAndValuesAsTheyWere) {
    const Op none = [](Dataset&) {};
    const Op edited = [](Dataset& d) {
        d.edit();
        d.fieldByName("NOME").setValue("digitado");
    };
    const Op inserted = [](Dataset& d) {
        d.insert();
        d.fieldByName("ID").setValue(7);
        d.fieldByName("NOME").setValue("sete");
    };
    struct Case {
        const char* refuse;
        Op setup;
        Op op;
    } cases[] = {
        {"BeforeOpen", [](Dataset& d) { d.close(); }, [](Dataset& d) { d.open(); }},
        {"BeforeClose", none, [](Dataset& d) { d.close(); }},
        {"BeforeInsert", none, [](Dataset& d) { d.insert(); }},
        {"BeforeScroll", none, [](Dataset& d) { d.insert(); }},
        {"OnNewRecord", [](Dataset& d) { d.next(); }, [](Dataset& d) { d.insert(); }},
        {"OnNewRecord", none, [](Dataset& d) { d.append(); }},
        {"BeforeEdit", none, [](Dataset& d) { d.edit(); }},
        {"BeforePost", edited, [](Dataset& d) { d.post(); }},
        {"BeforePost", inserted, [](Dataset& d) { d.post(); }},
        {"BeforeCancel", edited, [](Dataset& d) { d.cancel(); }},
        {"BeforeCancel", inserted, [](Dataset& d) { d.cancel(); }},
        {"BeforeDelete", [](Dataset& d) { d.next(); }, [](Dataset& d) { d.deleteRecord(); }},
        {"BeforeScroll", none, [](Dataset& d) { d.deleteRecord(); }},
        {"BeforeScroll", none, [](Dataset& d) { d.next(); }},
        {"BeforeScroll", none, [](Dataset& d) { d.last(); }},
        {"BeforeScroll", none, [](Dataset& d) { d.locate("ID", 3); }},
    };
    // Each case refuses one event, then checks that the state, the current row, the row count and
    // the current ID and NOME are as they were before the operation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuse);
        fresh();
        ds->fetchAll(); // reading rows is no change of state
        c.setup(*ds);
        const DatasetState state = ds->state();
        const int recNo = ds->recNo();
        const int count = ds->recordCount();
        // Values are read only while the dataset is active, since the BeforeOpen case starts
        // closed.
        const QVariant id = ds->isActive() ? f("ID").value() : QVariant();
        const QVariant nome = ds->isActive() ? f("NOME").value() : QVariant();
        log.refuse = c.refuse;
        EXPECT_THROW(c.op(*ds), Abort);
        EXPECT_EQ(ds->state(), state);
        EXPECT_EQ(ds->recNo(), recNo);
        // This holds for OnNewRecord too: a new row refused there is not left in the buffer.
        EXPECT_EQ(ds->recordCount(), count);
        if (ds->isActive()) {
            EXPECT_EQ(f("ID").value(), id);
            EXPECT_EQ(f("NOME").value(), nome);
        }
        if (QString(c.refuse).startsWith("Before")) {
            // The After name is derived from the text, so refusing BeforeScroll checks that
            // AfterScroll never fired.
            EXPECT_FALSE(log.events.contains(QString(c.refuse).replace("Before", "After")));
        }
    }
}

TEST_F(Events, RequiredFieldIsCheckedAfterBeforePostAndNamesTheLabel) {
    f("NOME").setDisplayLabel("Nome do Cliente");
    ds->insert();
    f("ID").setValue(4);
    f("OBS").setValue("typed");
    log.take();
    try {
        // BeforePost fires, then the empty NOME makes post throw FieldRequired; the message shows
        // the display label, while fieldName gives NOME.
        ds->post();
        FAIL() << "posted without NOME";
    } catch (const FieldRequired& e) {
        EXPECT_EQ(e.message(), "Field 'Nome do Cliente' must have a value");
        EXPECT_EQ(e.fieldName(), "NOME");
    }
    // Only BeforePost is logged, and the row stays in Insert with its typed ID and OBS.
    EXPECT_EQ(log.take(), QStringList{"BeforePost"});
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(f("ID").asInteger(), 4);
    EXPECT_EQ(f("OBS").asString(), "typed");

    // Without a label the field name is shown; the check comes after BeforePost, so a handler may
    // still fill the field.
    f("NOME").setDisplayLabel({});
    // The inner catch as DatabaseError shows that FieldRequired is one, and rethrows so
    // EXPECT_THROW still sees FieldRequired.
    EXPECT_THROW(
        {
            try {
                ds->post();
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.message(), "Field 'NOME' must have a value");
                throw;
            }
        },
        FieldRequired);
    // The check runs after BeforePost, so a handler that fills NOME lets the same post succeed.
    ds->beforePost = [](DatasetBase& d) { d.fieldByName("NOME").setValue("preenchido"); };
    ds->post();
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(f("NOME").asString(), "preenchido");
}

TEST_F(Events, AfterInsertValuesCountAsChangesAndOnNewRecordValuesDoNot) {
    // All rows are read first, so recordCount counts all three and not only those read so far.
    ds->fetchAll();
    ds->onNewRecord = [](DatasetBase& d) { d.fieldByName("OBS").setValue("padrão"); };
    ds->insert();
    // Values set in OnNewRecord are defaults and do not mark the row modified.
    EXPECT_FALSE(ds->isModified());
    EXPECT_EQ(f("OBS").asString(), "padrão");
    ds->next(); // nothing typed: the new row is dropped
    EXPECT_EQ(ds->recordCount(), 3);

    ds->afterInsert = [](DatasetBase& d) { d.fieldByName("NOME").setValue("x"); };
    ds->insert();
    // A value set in AfterInsert marks the new row modified, as if typed.
    EXPECT_TRUE(ds->isModified());
}

} // namespace
