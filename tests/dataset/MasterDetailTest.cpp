/*
 * Checks datasets linked to others: a detail query filled from its master through a DataSource,
 * DataSource state and data signals, lookup fields, and calculated fields. The fixture adds three
 * people and three addresses; person 1 has two, person 2 one and person 3 none. The detail's
 * :id_pessoa parameter takes the master's ID_PESSOA, and the detail reopens only when that key
 * changes. Lookup and calculated fields derive their value from the current row's other fields.
 */
#include "DatasetTestSupport.h"

#include <QSignalSpy>

namespace {

class MasterDetail : public DatasetTest {
protected:
    void SetUp() override {
        DatasetTest::SetUp();
        exec("create table PESSOA (ID_PESSOA integer not null primary key, NOME varchar(20))");
        exec("create table ENDERECO (ID_END integer not null primary key, ID_PESSOA integer, RUA "
             "varchar(20))");
        exec("insert into PESSOA values (1, 'Ana')");
        exec("insert into PESSOA values (2, 'Bia')");
        exec("insert into PESSOA values (3, 'Caio')");
        exec("insert into ENDERECO values (10, 1, 'Rua A')");
        exec("insert into ENDERECO values (11, 1, 'Rua B')");
        exec("insert into ENDERECO values (20, 2, 'Rua C')");
    }
};

TEST_F(MasterDetail, DetailTakesItsParametersFromTheMasterRowAndReopensWhenTheMasterMoves) {
    UpdateSql upd;
    Dataset pessoas(*tr, "select * from PESSOA order by ID_PESSOA");
    pessoas.setUpdateObject(&upd);
    pessoas.setCachedUpdates(true);
    DataSource dsPessoas(&pessoas);
    Dataset enderecos(*tr, "select * from ENDERECO where id_pessoa = :id_pessoa order by ID_END");
    // Linking through the DataSource lets the detail take each parameter from the master field of
    // the same name.
    enderecos.setDataSource(&dsPessoas);
    int detailOpens = 0;
    enderecos.afterOpen = [&](DatasetBase&) { ++detailOpens; };
    QStringList seenAtMasterScroll;
    // Records the detail's rows at each master scroll, to check that the detail has already
    // followed by then.
    pessoas.afterScroll = [&](DatasetBase&) {
        seenAtMasterScroll << (enderecos.isActive() ? bufferedKeys(enderecos).join(",") : "closed");
    };

    pessoas.open();
    enderecos.open();
    enderecos.fetchAll();
    EXPECT_EQ(bufferedKeys(enderecos), (QStringList{"10", "11"}));
    EXPECT_EQ(enderecos.param("ID_PESSOA"), QVariant(1));

    pessoas.next();
    enderecos.fetchAll();
    EXPECT_EQ(bufferedKeys(enderecos), QStringList{"20"});
    EXPECT_EQ(seenAtMasterScroll.last(), "20"); // the detail followed before the master's AfterScroll
    pessoas.next();
    // Person 3 has no addresses, so the reopened detail is empty.
    EXPECT_TRUE(enderecos.isEmpty());
    const int opens = detailOpens;

    // Same master row: no re-open (a pending detail edit would be lost for nothing).
    pessoas.edit();
    pessoas.fieldByName("NOME").setValue("Caio Filho");
    pessoas.post();
    EXPECT_EQ(detailOpens, opens);

    // A new master row has no key: the detail shows nothing until it has one.
    pessoas.prior();
    // Back on person 2, the detail again shows its one address.
    EXPECT_EQ(enderecos.recordCount(), 1);
    pessoas.insert();
    EXPECT_TRUE(enderecos.isEmpty());
    // Once the new master row has key 1 and is posted, the detail shows person 1's addresses.
    pessoas.fieldByName("ID_PESSOA").setValue(1);
    pessoas.post();
    enderecos.fetchAll();
    EXPECT_EQ(bufferedKeys(enderecos), (QStringList{"10", "11"}));

    // Disabled controls: the detail waits, and follows once they are enabled again.
    pessoas.disableControls();
    pessoas.last();
    EXPECT_EQ(enderecos.param("ID_PESSOA"), QVariant(1));
    pessoas.enableControls();
    // enableControls applies the pending master move, so the detail now uses person 3's key.
    EXPECT_EQ(enderecos.param("ID_PESSOA"), QVariant(3));

    // An explicit value wins over the master's; a closed detail stays closed.
    enderecos.setParam("id_pessoa", 2);
    enderecos.close();
    enderecos.open();
    // With person 3 current, only the explicit value 2 can have produced address 20.
    EXPECT_EQ(enderecos.fieldByName("ID_END").asInteger(), 20);
    enderecos.close();
    pessoas.first();
    // Moving the master does not reopen a detail that was closed.
    EXPECT_FALSE(enderecos.isActive());
}

TEST_F(MasterDetail, DataSourceReportsStateAndDataChanges) {
    UpdateSql upd;
    Dataset pessoas(*tr, "select * from PESSOA order by ID_PESSOA");
    pessoas.setUpdateObject(&upd);
    pessoas.setCachedUpdates(true);
    DataSource ds(&pessoas);
    QList<DatasetState> states;
    QStringList data;
    QObject::connect(&ds, &DataSource::stateChanged, [&] { states << ds.state(); });
    QObject::connect(&ds, &DataSource::dataChanged,
                     [&](Field* f) { data << (f ? f->fieldName() : QStringLiteral("<row>")); });

    pessoas.open();
    pessoas.next();
    ASSERT_TRUE(ds.edit()); // what a control does when the user types
    pessoas.fieldByName("NOME").setValue("Bea");
    pessoas.post();
    pessoas.close();
    // Open, edit, post and close each change the state once: Browse, Edit, Browse, Inactive.
    EXPECT_EQ(states, (QList<DatasetState>{DatasetState::Browse, DatasetState::Edit, DatasetState::Browse,
                                           DatasetState::Inactive}));
    // A null field in dataChanged means the whole row changed; only the NOME edit reports a single
    // field.
    EXPECT_EQ(data, (QStringList{"<row>", "<row>", "<row>", "NOME", "<row>", "<row>"}));

    ds.setAutoEdit(false);
    pessoas.open();
    // With autoEdit off, the DataSource refuses to start an edit and the dataset stays in Browse.
    EXPECT_FALSE(ds.edit());
    EXPECT_EQ(pessoas.state(), DatasetState::Browse);
}

TEST_F(MasterDetail, LookupFieldsShowTheMatchingRowOfTheLookupDataset) {
    Dataset pessoas(*tr, "select * from PESSOA order by ID_PESSOA");
    Dataset enderecos(*tr, "select * from ENDERECO order by ID_END");
    UpdateSql upd;
    enderecos.setUpdateObject(&upd);
    enderecos.setCachedUpdates(true);
    // Matches this dataset's ID_PESSOA to ID_PESSOA in pessoas and shows NOME, 20 characters wide.
    Field& nome = enderecos.addLookupField("lkNome", ColumnType::VarChar, "ID_PESSOA", &pessoas, "ID_PESSOA",
                                           "NOME", 20);
    nome.setDisplayLabel("Pessoa");
    enderecos.open();
    enderecos.fetchAll();
    EXPECT_TRUE(nome.isNull()); // lookup list closed: shows nothing

    pessoas.open();
    EXPECT_EQ(nome.asString(), "Ana");
    // Row index 2 is address 20, which belongs to person 2.
    EXPECT_EQ(enderecos.displayTextAt(2, nome), "Bia");
    EXPECT_EQ(pessoas.recNo(), 1); // looking up does not move the list

    enderecos.edit();
    enderecos.fieldByName("ID_PESSOA").setValue(3);
    // Changing the key during an edit updates the lookup value at once.
    EXPECT_EQ(nome.asString(), "Caio");
    enderecos.fieldByName("ID_PESSOA").setValue(99);
    // A key with no match, or a null key, leaves the lookup null.
    EXPECT_TRUE(nome.isNull());
    enderecos.fieldByName("ID_PESSOA").clear();
    EXPECT_TRUE(nome.isNull());
    // A lookup field cannot be written directly.
    EXPECT_THROW(nome.setValue("x"), DatasetError);
    enderecos.cancel();
    // Cancelling restores key 1, and with it Ana.
    EXPECT_EQ(nome.asString(), "Ana");
}

TEST_F(MasterDetail, CalculatedFieldsAreFilledByOnCalcFieldsForEveryRow) {
    UpdateSql upd;
    Dataset enderecos(*tr, "select * from ENDERECO order by ID_END");
    enderecos.setUpdateObject(&upd);
    enderecos.setCachedUpdates(true);
    Field& status = enderecos.addCalculatedField("cStatus", ColumnType::VarChar, 7);
    int calls = 0;
    // Runs in CalcFields state, where writing to a calculated field is allowed.
    enderecos.onCalcFields = [&](DatasetBase& d) {
        ++calls;
        EXPECT_EQ(d.state(), DatasetState::CalcFields);
        d.fieldByName("cStatus").setValue(d.fieldByName("ID_PESSOA").asInteger() == 1 ? "ABERTA" : "FECHADA");
    };
    enderecos.open();
    enderecos.fetchAll();
    EXPECT_EQ(status.asString(), "ABERTA");
    // Row index 2 is address 20 of person 2, so it is FECHADA; index 1 is address 11 of person 1.
    EXPECT_EQ(enderecos.displayTextAt(2, status), "FECHADA");
    EXPECT_EQ(enderecos.valueAt(1, status), QVariant("ABERTA"));
    const int afterFirstReads = calls;
    EXPECT_EQ(status.asString(), "ABERTA");
    // Reading again on the same row does not call onCalcFields again.
    EXPECT_EQ(calls, afterFirstReads); // kept until the row changes

    enderecos.edit();
    enderecos.fieldByName("ID_PESSOA").setValue(2);
    // Changing ID_PESSOA during an edit recalculates the field before the post.
    EXPECT_EQ(status.asString(), "FECHADA");
    enderecos.post();
    EXPECT_EQ(status.asString(), "FECHADA");
    EXPECT_EQ(enderecos.state(), DatasetState::Browse);
    EXPECT_THROW(status.setValue("x"), DatasetError); // only inside onCalcFields or while editing
}

} // namespace
