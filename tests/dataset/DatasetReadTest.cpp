#include "DatasetTestSupport.h"

namespace {

using Read = DatasetTest;

TEST_F(Read, LargeTableOpensWithoutReadingEverythingAndLastReadsTheRest) {
    makeNumbered("BIG", 100000);
    Dataset ds(*tr, "select * from BIG order by ID");
    ds.open();
    EXPECT_LE(ds.recordCount(), 1);
    EXPECT_FALSE(ds.isAllFetched());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);

    for (int i = 0; i < 9; ++i)
        ds.next();
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "row 10");

    ds.last();
    EXPECT_EQ(ds.recordCount(), 100000);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 100000);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 100000);
}

TEST_F(Read, NavigationSetsBofAndEofTheWayLoopsExpect) {
    makeNumbered("T", 3);
    Dataset ds(*tr, "select * from T order by ID");
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);

    QStringList walked;
    while (!ds.eof()) {
        walked << ds.fieldByName("ID").asString();
        ds.next();
    }
    EXPECT_EQ(walked, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ds.recNo(), 3); // eof stays on the last row

    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    ds.first();
    EXPECT_TRUE(ds.bof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);

    Dataset none(*tr, "select * from T where ID < 0");
    none.open();
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.eof());
    EXPECT_EQ(none.recNo(), 0);
    EXPECT_TRUE(none.fieldByName("ID").isNull());
    EXPECT_EQ(none.fieldByName("ID").asInteger(), 0);
}

TEST_F(Read, LocateReadsOnUntilFoundAndStaysWhenNotFound) {
    makeNumbered("T", 500);
    Dataset ds(*tr, "select * from T order by ID");
    ds.open();

    EXPECT_TRUE(ds.locate("ID", 321));
    EXPECT_EQ(ds.recNo(), 321);
    EXPECT_FALSE(ds.isAllFetched());

    EXPECT_TRUE(ds.locate("nome", "ROW 12", {.caseInsensitive = true}));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 12);
    EXPECT_TRUE(ds.locate("NOME", "row 49", {.partialKey = true}));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 49); // "row 49" before "row 490"
    EXPECT_TRUE(ds.locate("ID;NOME", QVariantList{"7", "row 7"}));
    EXPECT_EQ(ds.recNo(), 7);

    EXPECT_FALSE(ds.locate("ID", 9999));
    EXPECT_FALSE(ds.locate("ID", "not a number"));
    EXPECT_EQ(ds.recNo(), 7);
    EXPECT_THROW(ds.locate("NO_SUCH", 1), DatasetError);
}

TEST_F(Read, RefreshShowsTheRowsAsStoredAndStaysOnTheSameRow) {
    makeNumbered("T", 5);
    Dataset ds(*tr, "select * from T order by ID");
    EventLog log;
    ds.open();
    log.attach(ds);
    ds.moveBy(2);
    log.take();
    exec("update T set NOME = 'mudou' where ID = 3");
    exec("insert into T values (0, 'zero')");
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "mudou");
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_TRUE(log.take().isEmpty()); // no open or close events

    exec("delete from T where ID = 3");
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 4); // the row is gone: same place
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);
}

TEST_F(Read, TextIsKeptVerbatimAndParametersMatchByNameInAnyCase) {
    exec("create table P (ID_PESSOA integer not null primary key, NOME varchar(20))");
    exec("insert into P values (1, 'Ana')");
    exec("insert into P values (2, 'Bia')");
    const QString text =
        "select *  from P\n where id_pessoa = :id_pessoa or id_pessoa = :ID_Pessoa + :Extra order by nome";
    Dataset ds(*tr, text);
    EXPECT_EQ(ds.sql(), text);
    EXPECT_EQ(ds.paramNames(), (QStringList{"ID_PESSOA", "EXTRA"}));
    ds.setParam("ID_PESSOA", 1);
    ds.setParam("extra", 1);
    EXPECT_THROW(ds.setParam("nope", 1), DatasetError);
    ds.open();
    ds.fetchAll();
    EXPECT_EQ(bufferedKeys(ds), (QStringList{"1", "2"}));

    // A new text closes the dataset and keeps the values of the names it still has.
    ds.setSql("select * from P where id_pessoa = :id_pessoa");
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.param("Id_Pessoa"), QVariant(1));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("nome").asString(), "Ana");
}

TEST_F(Read, FieldsDescribeTheirColumnsAndKeepTheirSettingsAcrossReopens) {
    exec("create table C (ID integer not null primary key, CODIGO varchar(13) not null, "
         "VALOR numeric(15,2), QTD numeric(18,4) not null, DT date, OBS blob sub_type text, GRANDE bigint)");
    exec("insert into C values (1, 'A1', 1234.5, 2.125, '2016-03-05', 'obs', 9000000000)");
    Dataset ds(*tr, "select c.*, c.VALOR * 2 as DOBRO, c.ID as ID from C c");
    ds.defineField("VALOR").setDisplayLabel("Valor (R$)");
    ds.open();

    Field& id = ds.fieldByName("id");
    EXPECT_EQ(id.type(), ColumnType::Integer);
    EXPECT_TRUE(id.isRequired());
    EXPECT_EQ(id.origin(), "\"C\".\"ID\"");
    EXPECT_EQ(id.displayLabel(), "ID");
    Field& codigo = ds.fieldByName("CODIGO");
    EXPECT_EQ(codigo.size(), 13);
    EXPECT_TRUE(codigo.isRequired());
    Field& valor = ds.fieldByName("VALOR");
    EXPECT_FALSE(valor.isRequired());
    EXPECT_EQ(valor.scale(), 2);
    EXPECT_EQ(valor.displayLabel(), "Valor (R$)");
    EXPECT_EQ(valor.asDecimal(), Decimal(123450, 2));
    EXPECT_EQ(valor.asString(), "1234,5");
    EXPECT_TRUE(ds.fieldByName("QTD").isRequired());
    EXPECT_EQ(ds.fieldByName("QTD").asDecimal(), Decimal(21250, 4));
    EXPECT_EQ(ds.fieldByName("DT").asDate(), QDate(2016, 3, 5));
    EXPECT_EQ(ds.fieldByName("DT").asString(), "05/03/2016");
    EXPECT_EQ(ds.fieldByName("OBS").asString(), "obs");
    EXPECT_EQ(ds.fieldByName("GRANDE").asInt64(), 9000000000LL);
    Field& dobro = ds.fieldByName("DOBRO");
    EXPECT_FALSE(dobro.isRequired()); // an expression, not a table column
    EXPECT_TRUE(dobro.origin().isEmpty());
    EXPECT_EQ(dobro.asDecimal(), Decimal(246900, 2));
    EXPECT_EQ(ds.field(ds.fieldCount() - 1).fieldName(), "ID_1"); // repeated name
    EXPECT_THROW(ds.fieldByName("NOPE"), DatasetError);

    valor.setDisplayFormat("#,##0.00");
    valor.setTag(7);
    valor.setVisible(false);
    EXPECT_EQ(valor.displayText(), "1.234,50");
    ds.close();
    ds.open();
    EXPECT_EQ(&ds.fieldByName("VALOR"), &valor);
    EXPECT_EQ(valor.displayText(), "1.234,50");
    EXPECT_EQ(valor.tag(), 7);
    EXPECT_FALSE(valor.isVisible());
    EXPECT_EQ(valor.displayLabel(), "Valor (R$)");
}

TEST_F(Read, ValuesAreConvertedToTheFieldType) {
    exec("create table V (ID integer not null primary key, N numeric(9,2), S varchar(10), D date, "
         "TS timestamp, F double precision)");
    exec("insert into V (ID) values (1)");
    UpdateSql upd;
    Dataset ds(*tr, "select * from V");
    ds.setCachedUpdates(true);
    ds.setUpdateObject(&upd);
    ds.open();
    ds.edit();
    struct Case {
        const char* field;
        QVariant in;
        QVariant stored;
        const char* text;
    } cases[] = {
        {"N", "12,345", QVariant::fromValue(Decimal(1235, 2)), "12,35"},
        {"N", "7.5", QVariant::fromValue(Decimal(750, 2)), "7,5"},
        {"N", 3, QVariant::fromValue(Decimal(300, 2)), "3"},
        {"N", "", QVariant(), ""},
        {"S", "", QVariant(), ""}, // an empty text is NULL
        {"S", "  x ", "  x ", "  x "},
        {"ID", "42", 42, "42"},
        {"ID", QVariant::fromValue(Decimal(425, 1)), 43, "43"},
        {"D", "05/03/2016", QDate(2016, 3, 5), "05/03/2016"},
        {"D", QDateTime(QDate(2016, 3, 5), QTime(10, 0)), QDate(2016, 3, 5), "05/03/2016"},
        {"TS", "05/03/2016 10:20:30", QDateTime(QDate(2016, 3, 5), QTime(10, 20, 30)), "05/03/2016 10:20:30"},
        {"TS", QDate(2016, 3, 5), QDateTime(QDate(2016, 3, 5), QTime(0, 0)), "05/03/2016"},
        {"F", "1,25", 1.25, "1,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        Field& f = ds.fieldByName(c.field);
        f.setValue(c.in);
        EXPECT_EQ(f.value(), c.stored);
        EXPECT_EQ(f.asString(), QString::fromUtf8(c.text));
    }

    struct Bad {
        const char* field;
        QVariant in;
        const char* message;
    } bad[] = {
        {"ID", "12,5", "'12,5' is not a valid integer value"},
        {"N", "1.234,56", "'1.234,56' is not a valid floating point value"},
        {"D", "31/02/2016", "'31/02/2016' is not a valid date"},
        {"ID", qlonglong(3000000000LL), "3000000000 is not a valid value for field 'ID'"},
    };
    for (const Bad& b : bad) {
        Field& f = ds.fieldByName(b.field);
        const QVariant before = f.value();
        try {
            f.setValue(b.in);
            ADD_FAILURE() << b.field << " accepted " << b.in.toString().toStdString();
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(b.message));
        }
        EXPECT_EQ(f.value(), before);
    }
    Field& f = ds.fieldByName("F");
    f.setDisplayFormat("#,##0.00");
    f.setValue(12345678901.5);
    EXPECT_EQ(f.displayText(), "12.345.678.901,50");
    ds.cancel();
    EXPECT_THROW(ds.fieldByName("S").setValue("x"), DatasetError); // not editing
}

} // namespace
