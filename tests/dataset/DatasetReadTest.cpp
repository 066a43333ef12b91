/*
 * Covers how Dataset reads a query through the fixture's shared transaction: rows are read lazily
 * and navigation, locate, lookup and last read only as far as they need. It also checks bof/eof
 * and recNo rules, refresh keeping the current row, case-insensitive parameter names, field
 * metadata and settings that survive a reopen, value conversion and its error messages, the
 * never-true condition that opens without reading the table, and wide rows with shared strings.
 */
#include "DatasetTestSupport.h"

namespace {

using Read = DatasetTest;

TEST_F(Read, LargeTableOpensWithoutReadingEverythingAndLastReadsTheRest) {
    makeNumbered("BIG", 100000);
    Dataset ds(*tr, "select * from BIG order by ID");
    ds.open();
    // Open reads at most one row, so recordCount stays at 0 or 1 and the rest is still unread.
    EXPECT_LE(ds.recordCount(), 1);
    EXPECT_FALSE(ds.isAllFetched());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);

    // Each next past the buffered rows reads one more row, so nine steps leave ten rows read.
    for (int i = 0; i < 9; ++i)
        ds.next();
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "row 10");

    // last() reads all remaining rows and, as asserted here, also leaves eof set on the last
    // record.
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
    // A next on the last row sets eof without moving, so this loop visits each row once.
    while (!ds.eof()) {
        walked << ds.fieldByName("ID").asString();
        ds.next();
    }
    EXPECT_EQ(walked, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ds.recNo(), 3); // eof stays on the last row

    // prior clears eof and steps back from record 3 to record 2.
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 2);
    ds.first();
    EXPECT_TRUE(ds.bof());
    // A prior on the first row keeps bof set and the position at record 1.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);

    // An empty result is both bof and eof with recNo 0; its fields read as null and asInteger
    // gives 0.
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

    // locate reads only until the match, so 321 of 500 rows leave the dataset not fully fetched.
    EXPECT_TRUE(ds.locate("ID", 321));
    EXPECT_EQ(ds.recNo(), 321);
    EXPECT_FALSE(ds.isAllFetched());

    // The field name is always matched without regard to case; caseInsensitive extends that to the
    // value.
    EXPECT_TRUE(ds.locate("nome", "ROW 12", {.caseInsensitive = true}));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 12);
    EXPECT_TRUE(ds.locate("NOME", "row 49", {.partialKey = true}));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 49); // "row 49" before "row 490"
    // Several fields are joined by ';' with one value each; the text "7" still matches the integer
    // ID.
    EXPECT_TRUE(ds.locate("ID;NOME", QVariantList{"7", "row 7"}));
    EXPECT_EQ(ds.recNo(), 7);

    // A missing or unconvertible value makes locate return false and keep the current record; only
    // an unknown field name throws.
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
    // moveBy(2) from record 1 lands on ID 3; take() then clears the navigation events so only
    // refresh's events are checked.
    ds.moveBy(2);
    log.take();
    exec("update T set NOME = 'mudou' where ID = 3");
    exec("insert into T values (0, 'zero')");
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "mudou");
    // The new ID 0 sorts first, so ID 3 is now the fourth record and refresh follows it there.
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_TRUE(log.take().isEmpty()); // no open or close events

    exec("delete from T where ID = 3");
    // With ID 3 deleted, refresh keeps recNo 4, which now holds ID 4 (rows 0, 1, 2, 4, 5).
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
    // Parameter names are uppercased and merged case-insensitively, listed once each in order of
    // first appearance.
    EXPECT_EQ(ds.paramNames(), (QStringList{"ID_PESSOA", "EXTRA"}));
    ds.setParam("ID_PESSOA", 1);
    ds.setParam("extra", 1);
    EXPECT_THROW(ds.setParam("nope", 1), DatasetError);
    ds.open();
    ds.fetchAll();
    // The condition is ID = 1 or ID = 1 + 1, so both rows match, ordered by NOME as Ana then Bia.
    EXPECT_EQ(bufferedKeys(ds), (QStringList{"1", "2"}));

    // A new text closes the dataset and keeps the values of the names it still has.
    ds.setSql("select * from P where id_pessoa = :id_pessoa");
    EXPECT_FALSE(ds.isActive());
    // The parameter value set under ID_PESSOA is kept and can be read under any case.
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
    // The origin is the quoted table and column; expressions such as DOBRO have an empty origin.
    EXPECT_EQ(id.origin(), "\"C\".\"ID\"");
    EXPECT_EQ(id.displayLabel(), "ID");
    Field& codigo = ds.fieldByName("CODIGO");
    EXPECT_EQ(codigo.size(), 13);
    EXPECT_TRUE(codigo.isRequired());
    Field& valor = ds.fieldByName("VALOR");
    EXPECT_FALSE(valor.isRequired());
    EXPECT_EQ(valor.scale(), 2);
    EXPECT_EQ(valor.displayLabel(), "Valor (R$)");
    // Decimal takes an unscaled value and a scale, so Decimal(123450, 2) is 1234.50.
    EXPECT_EQ(valor.asDecimal(), Decimal(123450, 2));
    // Without a display format, asString uses a comma and drops trailing zeros of the scale.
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
    // 1234.50 * 2 = 2469.00, Decimal(246900, 2).
    EXPECT_EQ(dobro.asDecimal(), Decimal(246900, 2));
    // The second column named ID is renamed ID_1 so every field name stays unique.
    EXPECT_EQ(ds.field(ds.fieldCount() - 1).fieldName(), "ID_1"); // repeated name
    EXPECT_THROW(ds.fieldByName("NOPE"), DatasetError);

    valor.setDisplayFormat("#,##0.00");
    valor.setTag(7);
    valor.setVisible(false);
    EXPECT_EQ(valor.displayText(), "1.234,50");
    // Closing and reopening keeps the same Field object with its format, tag, visibility and
    // label.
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
        // A rejected value leaves the field holding what it had before.
        EXPECT_EQ(f.value(), before);
    }
    Field& f = ds.fieldByName("F");
    f.setDisplayFormat("#,##0.00");
    f.setValue(12345678901.5);
    // The "#,##0.00" mask groups thousands even for a double beyond 32-bit range.
    EXPECT_EQ(f.displayText(), "12.345.678.901,50");
    ds.cancel();
    EXPECT_THROW(ds.fieldByName("S").setValue("x"), DatasetError); // not editing
}

} // namespace

namespace {

// Records read from tables by this attachment so far (a snapshot in a transaction of its own).
qint64 recordsRead(Connection& c) {
    // A read-only concurrency transaction of its own takes a fresh snapshot of the monitoring
    // counters on each call.
    Transaction t(c, {"read", "concurrency"});
    Statement st(t, "select r.mon$record_seq_reads + r.mon$record_idx_reads from mon$attachments a "
                    "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                    "where a.mon$attachment_id = current_connection");
    st.execute();
    // Returns -1 when the monitoring query yields no row.
    return st.fetch() ? st.asInt64(0) : -1;
}

} // namespace

TEST_F(Read, TheNeverTrueConditionOpensWithFieldsAndReadsNoRow) {
    makeNumbered("T", 2000);
    struct Case {
        const char* sql;
        int rows;
    };
    // Only a top-level "and" term makes the statement empty; anything that can still select rows runs.
    const Case cases[] = {
        {"select * from T where 0=1", 0},
        {"select * from T where ID > 5  and  0=1  order by NOME", 0},
        {"select * from T where  0=1 and ID > 5", 0},
        {"select * from T where ID = 3 or 0=1", 1},
        {"select * from T where not 0=1 and ID = 4", 1},
        {"select * from T where ID = 5 and (0=1 or ID = 5)", 1},
        {"select * from T where exists (select 1 from T where 0=1) or ID = 6", 1},
        {"select * from T where NOME <> ' and 0=1' and ID = 7", 1},
        {"select * from T where 0=0 order by ID", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Dataset ds(*tr, c.sql);
        ds.open();
        // last() forces every row to be read, so recordCount is the full result count.
        ds.last();
        EXPECT_EQ(ds.recordCount(), c.rows);
        // Each case, whether or not it reads rows, still describes both table columns.
        EXPECT_EQ(ds.fieldCount(), 2);
    }
    Dataset empty(*tr, "select * from T where ID > :minimo and 0=1 order by NOME");
    empty.setParam("minimo", 0);
    // The counter is taken just before open so the difference covers only what open reads.
    const qint64 before = recordsRead(db.connection());
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    // Field sizes come from the statement's metadata even though no row was read.
    EXPECT_EQ(empty.fieldByName("NOME").size(), 30);
    EXPECT_LT(recordsRead(db.connection()) - before, 10); // the catalogue's, not the table's 2000
}

TEST_F(Read, LookupsAndLocateFindTheFirstMatchWhateverHappenedToTheRows) {
    exec("create table P (ID integer not null primary key, COD varchar(10), VALOR numeric(9,2), DIA date)");
    exec("execute block as declare i integer = 1; begin while (i <= 3000) do begin "
         "insert into P values (:i, 'C' || mod(:i, 1000), :i * 0.5, dateadd(:i day to date '2026-01-01')); "
         "i = i + 1; end end");
    UpdateSql upd;
    // The update SQL writes through the shared transaction with no cached updates, so posts reach
    // the table and survive the reopen below.
    upd.setModifySql("update P set COD = :COD where ID = :OLD_ID");
    upd.setInsertSql("insert into P (ID, COD) values (:ID, :COD)");
    upd.setDeleteSql("delete from P where ID = :OLD_ID");
    Dataset lista(*tr, "select * from P order by ID");
    lista.setUpdateObject(&upd);
    lista.open();

    // Found as they are read, the first of equal keys, in every kind of key.
    EXPECT_EQ(lista.lookup("ID", 2500, "COD"), QVariant("C500"));
    EXPECT_FALSE(lista.isAllFetched());
    // C7 appears at IDs 7, 1007 and 2007, and the first in order is returned.
    EXPECT_EQ(lista.lookup("COD", "C7", "ID"), QVariant(7));
    // VALOR is ID * 0.5, so 12,50 belongs to ID 25.
    EXPECT_EQ(lista.lookup("VALOR", "12,50", "ID"), QVariant(25));
    // DIA is 2026-01-01 plus ID days, so 11 January is ID 10.
    EXPECT_EQ(lista.lookup("DIA", QDate(2026, 1, 11), "ID"), QVariant(10));
    // 2001 mod 1000 = 1, so C1 and 2001 match the same row.
    EXPECT_EQ(lista.lookup("COD;ID", QVariantList{"C1", 2001}, "ID"), QVariant(2001));
    // A key with no match reads every row and gives a null result.
    EXPECT_TRUE(lista.lookup("ID", 9999, "COD").isNull());
    // A null key also yields null.
    EXPECT_TRUE(lista.lookup("ID", QVariant(), "COD").isNull());
    EXPECT_TRUE(lista.isAllFetched());

    // A key changed, a row deleted, a row inserted: the next search sees it.
    ASSERT_TRUE(lista.locate("ID", 7));
    lista.edit();
    lista.fieldByName("COD").setValue("NOVO");
    lista.post();
    EXPECT_EQ(lista.lookup("COD", "NOVO", "ID"), QVariant(7));
    // Once ID 7 holds NOVO, the first C7 is the next one in row order, 1007.
    EXPECT_EQ(lista.lookup("COD", "C7", "ID"), QVariant(1007));
    ASSERT_TRUE(lista.locate("ID", 1007));
    lista.deleteRecord();
    EXPECT_EQ(lista.lookup("COD", "C7", "ID"), QVariant(2007));
    lista.insert();
    lista.fieldByName("ID").setValue(5000);
    lista.fieldByName("COD").setValue("C7");
    lista.post();
    // The insert goes where the deleted 1007 stood, ahead of 2007, so it is found first.
    EXPECT_EQ(lista.lookup("COD", "C7", "ID"), QVariant(5000)); // took the deleted row's place
    EXPECT_TRUE(lista.locate("COD", "C7"));
    EXPECT_EQ(lista.fieldByName("ID").asInteger(), 5000);

    // Re-opened: the rows as stored now.
    lista.close();
    lista.open();
    // After reopening, ID 7 is stored as NOVO and 1007 is gone, so 2007 is the first C7 in ID
    // order.
    EXPECT_EQ(lista.lookup("COD", "C7", "ID"), QVariant(2007));
    EXPECT_EQ(lista.lookup("ID", 5000, "COD"), QVariant("C7"));
}

TEST_F(Read, WideRowsKeepTheirValuesAndShareRepeatedTexts) {
    QStringList cols;
    for (int i = 0; i < 150; ++i)
        cols << QStringLiteral("C%1 varchar(10)").arg(i);
    exec("create table W (ID integer not null primary key, " + cols.join(", ") + ")");
    exec("insert into W (ID, C0, C64, C70, C149) values (1, 'S', 'x', 'y', 'z')");
    exec("insert into W (ID, C0, C63, C64, C149) values (2, 'S', 'a', 'b', 'c')");
    Dataset ds(*tr, "select * from W order by ID");
    ds.setCachedUpdates(true);
    ds.open();
    ds.last();
    const QString first = ds.valueAt(0, ds.fieldByName("C0")).toString();
    const QString second = ds.valueAt(1, ds.fieldByName("C0")).toString();
    // Equal texts in different rows share one string buffer, so their data pointers match.
    EXPECT_EQ(first.constData(), second.constData());
    const QStringList expected = {"2", "S", "a", "b", "c"};
    QStringList got;
    // Row 2 is current after last(), and its only non-null columns are ID, C0, C63, C64 and C149.
    for (Field* f : ds.fields())
        if (!f->isNull())
            got << f->asString();
    EXPECT_EQ(got, expected);

    ds.edit();
    // Clearing one column and setting another in a wide row must leave the other columns
    // untouched.
    ds.fieldByName("C64").clear();
    ds.fieldByName("C100").setValue("meio");
    EXPECT_EQ(ds.fieldByName("C100").asString(), "meio");
    EXPECT_TRUE(ds.fieldByName("C64").isNull());
    EXPECT_EQ(ds.fieldByName("C63").asString(), "a");
    EXPECT_EQ(ds.fieldByName("C149").asString(), "c");
    // oldValue still returns the value read from the table while the edit is pending.
    EXPECT_EQ(ds.fieldByName("C64").oldValue(), QVariant("b"));
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("C64").asString(), "b");
}
