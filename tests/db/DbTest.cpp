/*
 * Tests the database layer directly: Connection, Transaction, Statement and executeImmediate
 * against a database from TestDatabase, plus the connectionString rule. The Db fixture gets an
 * empty database per test, and ddl() runs schema text in its own committed transaction. The cases
 * cover exact round trips of every column type, named parameters, server error text carried by
 * DatabaseError, retaining versus hard commit, no-wait lock conflicts and procedure output. They
 * also cover commit and rollback texts and SIGTERM handling. Two ServerMode tests need a loopback
 * server and skip without one.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/TerminationSignal.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

class Db : public ::testing::Test {
protected:
    TestDatabase db{TestDatabase::Empty};
    Connection& conn() { return db.connection(); }

    // Commits schema changes at once, so the transactions a test opens afterwards see the new
    // objects.
    void ddl(const QString& sql) {
        Transaction tr(conn());
        executeImmediate(tr, sql);
        tr.commit();
    }
};

// Returns the message of a DatabaseError thrown by f, or an empty string if f throws none, so a
// test can check the server's wording; any other exception passes through.
QString failureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// The expected strings give the rule: a non-empty server comes first with a colon, and path and
// name are joined with nothing between, so a path without a trailing separator runs into the name.
TEST(ConnectionString, FollowsTheSettingsRule) {
    struct Case {
        const char* servidor;
        const char* path;
        const char* name;
        const char* expected;
    } cases[] = {
        {"srv", "C:\\Dados\\", "BASE.FDB", "srv:C:\\Dados\\BASE.FDB"},
        {"", "C:\\Dados\\", "BASE.FDB", "C:\\Dados\\BASE.FDB"},
        {"", "C:\\Dados", "BASE.FDB", "C:\\DadosBASE.FDB"},
        {"10.0.0.5/3051", "/srv/dados/", "velmora.fdb", "10.0.0.5/3051:/srv/dados/velmora.fdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionString(c.servidor, c.path, c.name), QString::fromUtf8(c.expected));
}

TEST_F(Db, EveryTypeRoundTripsWithItsExactValue) {
    ddl("create table t (id integer not null primary key, s smallint, i integer, b bigint, "
        "n numeric(18,8), m numeric(9,2), f double precision, d date, h time, ts timestamp, "
        "c char(3), v varchar(10), tb blob sub_type text, bb blob, flag boolean)");
    struct Row {
        int id;
        QVariantList values;
    };
    // The explicit length keeps the embedded zero byte, where the char-pointer constructor alone
    // would stop at it.
    const QByteArray binary("\x00\x01\xff\x10zz", 6);
    const QString longText = QString("Observação ").repeated(5000); // several blob segments
    // One row of limits and full values, one of zeros, empty texts and old dates, and one of all
    // NULLs, listed in column order after id.
    const std::vector<Row> rows = {
        {1,
         {-32768, 2147483647, qlonglong(9223372036854775807LL),
          QVariant::fromValue(Decimal::fromString("9999999999.99999999")),
          QVariant::fromValue(Decimal(-12345, 2)), 1.5, QDate(2024, 2, 29), QTime(23, 59, 59, 999),
          QDateTime(QDate(2000, 2, 29), QTime(12, 30, 15, 250)), "S", "ação", longText, binary, true}},
        {2,
         {0, -1, qlonglong(-1), QVariant::fromValue(Decimal::fromString("-0.00000001")),
          QVariant::fromValue(Decimal(0, 2)), -0.25, QDate(1900, 1, 1), QTime(0, 0),
          QDateTime(QDate(1858, 11, 17), QTime(0, 0)), "ABC", "", "", QByteArray(), false}},
        {3, QVariantList(14)}, // every column NULL
    };
    {
        Transaction tr(conn());
        Statement ins(
            tr, "insert into t values (:id, :s, :i, :b, :n, :m, :f, :d, :h, :ts, :c, :v, :tb, :bb, :flag)");
        const QStringList names = {"s", "i",  "b", "n", "m",  "f",  "d",
                                   "h", "ts", "c", "v", "tb", "bb", "flag"};
        for (const Row& r : rows) {
            // Names match without regard to case: the text says :id, but the value is set here as
            // ID.
            ins.setParam("ID", r.id);
            for (int k = 0; k < names.size(); ++k)
                ins.setParam(names[k], r.values[k]);
            ins.execute();
            EXPECT_EQ(ins.rowsAffected(), 1);
        }
        tr.commit();
    }
    Transaction tr(conn());
    Statement sel(tr, "select * from t order by id");
    sel.execute();
    for (const Row& r : rows) {
        ASSERT_TRUE(sel.fetch());
        for (int k = 0; k < r.values.size(); ++k) {
            // Column 0 is id, so value k of the row sits at column k + 1.
            const QVariant got = sel.value(k + 1);
            const QVariant& want = r.values[k];
            SCOPED_TRACE(QString("row %1 column %2").arg(r.id).arg(sel.column(k + 1).name).toStdString());
            if (want.isNull()) {
                EXPECT_TRUE(got.isNull());
            } else if (want.metaType() == QMetaType::fromType<Decimal>()) {
                EXPECT_EQ(got.value<Decimal>().toString(),
                          want.value<Decimal>().rescaled(got.value<Decimal>().scale()).toString());
            } else if (want.metaType().id() == QMetaType::QString) {
                EXPECT_EQ(got.toString(), want.toString());
            } else {
                EXPECT_EQ(got, want);
            }
        }
    }
    EXPECT_FALSE(sel.fetch());
    // Column metadata comes from the server: N keeps scale 8 and its table name, V its declared
    // length 10, and id, declared not null, is not nullable.
    const Column& n = sel.column(sel.columnIndex("N"));
    EXPECT_EQ(n.type, ColumnType::Numeric);
    EXPECT_EQ(n.scale, 8);
    EXPECT_EQ(n.relation, "T");
    EXPECT_EQ(sel.column(sel.columnIndex("V")).size, 10);
    EXPECT_FALSE(sel.column(0).nullable);
}

TEST_F(Db, NamedParametersRepeatAndIgnoreQuotedColons) {
    ddl("create table p (id integer not null primary key, a varchar(20), b varchar(20))");
    Transaction tr(conn());
    Statement ins(tr, "insert into p (id, a, b) values (:ID, :txt, ':txt -- ' || :Txt)");
    // The repeated :txt is listed once and in upper case, and the ':txt' inside quotes is not a
    // parameter.
    EXPECT_EQ(ins.paramNames(), QStringList({"ID", "TXT"}));
    ins.setParam("id", 1);
    // The quote in the value is bound as data, as the read-back below shows.
    ins.setParam("TXT", "x'y");
    ins.execute();
    Statement sel(tr, "select a, b from p where id = :id and a = :a");
    sel.setParam("ID", 1);
    sel.setParam("a", "x'y");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value("A").toString(), "x'y");
    EXPECT_EQ(sel.value("b").toString(), ":txt -- x'y");
}

TEST_F(Db, TextLongerThanTheColumnIsRefusedWithTheServersWords) {
    ddl("create table p (id integer not null primary key, a varchar(3))");
    Transaction tr(conn());
    Statement ins(tr, "insert into p values (1, :a)");
    ins.setParam("a", "abcd");
    const QString msg = failureText([&] { ins.execute(); });
    // The server's own message text is kept, so the test looks for its phrase.
    EXPECT_TRUE(msg.contains("string right truncation")) << msg.toStdString();
}

TEST_F(Db, CommitRetainingKeepsTheCursorAndHardCommitEndsIt) {
    ddl("create table r (id integer not null primary key)");
    Transaction tr(conn());
    Statement ins(tr, "insert into r values (:id)");
    for (int i = 1; i <= 5; ++i) {
        ins.setParam("id", i);
        ins.execute();
    }
    Statement sel(tr, "select id from r order by id");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    // After one fetch, a retaining commit leaves the cursor open; the loop reads rows 2 to 5, five
    // in all.
    tr.commitRetaining();
    int seen = 1;
    while (sel.fetch())
        ++seen;
    EXPECT_EQ(seen, 5);

    sel.execute();
    ASSERT_TRUE(sel.fetch());
    // A hard commit closes the open cursor, so the next fetch returns false.
    tr.commit();
    EXPECT_FALSE(sel.isOpen());
    EXPECT_FALSE(sel.fetch());
    // A statement keeps working in the transaction's next life.
    sel.execute();
    EXPECT_TRUE(sel.fetch());
}

TEST_F(Db, NoWaitUpdateConflictFailsAtOnce) {
    ddl("create table k (id integer not null primary key, v integer)");
    {
        Transaction tr(conn());
        executeImmediate(tr, "insert into k values (1, 0)");
        tr.commit();
    }
    // A second connection to the same database acts as the other workstation.
    Connection other(db.params());
    other.open();
    Transaction t1(conn());
    Transaction t2(other);
    executeImmediate(t1, "update k set v = 1 where id = 1");
    QElapsedTimer clock;
    clock.start();
    // t1 holds an uncommitted update of row 1, so t2's update of the same row conflicts; the 2
    // second bound checks that it fails without waiting for t1.
    const QString msg = failureText([&] { executeImmediate(t2, "update k set v = 2 where id = 1"); });
    EXPECT_LT(clock.elapsed(), 2000);
    // Firebird 3 no longer puts this line first; the error window depends on it.
    EXPECT_TRUE(msg.startsWith("lock conflict on no wait transaction\n")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("update conflicts with concurrent update")) << msg.toStdString();
}

TEST_F(Db, ConstraintViolationsCarryFirebirdsText) {
    ddl("create table m (id integer not null primary key, nome varchar(10) not null)");
    ddl("create table d (id integer not null primary key, id_m integer references m(id))");
    Transaction tr(conn());
    executeImmediate(tr, "insert into m values (1, 'a')");
    struct Case {
        const char* sql;
        const char* phrase;
    } cases[] = {
        {"insert into m values (1, 'b')", "violation of PRIMARY or UNIQUE KEY constraint"},
        {"insert into d values (1, 99)", "violation of FOREIGN KEY constraint"},
        {"insert into m values (2, null)", "validation error for column"},
    };
    for (const Case& c : cases) {
        try {
            executeImmediate(tr, c.sql);
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.phrase)) << e.message().toStdString();
            // Each error also carries its status codes and the SQL that failed.
            EXPECT_FALSE(e.gdsCodes().empty());
            EXPECT_EQ(e.sql(), c.sql);
        }
    }
}

TEST_F(Db, ProcedureOutputParametersAndReturning) {
    ddl("create generator g_test");
    {
        Transaction tr(conn());
        Statement proc(tr,
                       "create procedure sp_next returns (id integer) as begin id = gen_id(g_test, 1); end");
        // Each execute yields one row of output parameters; three calls give three distinct
        // generator values, and a second fetch finds nothing.
        proc.execute();
        tr.commit();
    }
    Transaction tr(conn());
    Statement call(tr, "execute procedure sp_next");
    QSet<int> seen;
    for (int i = 0; i < 3; ++i) {
        call.execute();
        ASSERT_TRUE(call.fetch());
        seen.insert(call.value("ID").toInt());
        EXPECT_FALSE(call.fetch());
    }
    EXPECT_EQ(seen.size(), 3);
}

// Through the loopback server that ./test starts: two workstations insert the same key.
TEST(ServerMode, SecondInsertOfTheSameKeyIsRefused) {
    if (TestDatabase::serverAddress().isEmpty())
        GTEST_SKIP() << "no loopback Firebird server (run through ./test)";
    // A fresh file name per run keeps runs apart in the server's directory.
    const QString path = QDir(TestDatabase::serverDirectory())
                             .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb");
    Connection a(TestDatabase::serverParams(path));
    a.create(8192, false);
    {
        Transaction tr(a);
        executeImmediate(tr, "create table x (id integer not null primary key)");
        tr.commit();
    }
    Connection b(TestDatabase::serverParams(path));
    b.open();
    Transaction ta(a);
    Transaction tb(b);
    executeImmediate(ta, "insert into x values (1)");
    ta.commit();
    // After a's commit of key 1, b's insert of the same key hits the primary key.
    const QString msg = failureText([&] { executeImmediate(tb, "insert into x values (1)"); });
    EXPECT_TRUE(msg.contains("violation of PRIMARY or UNIQUE KEY constraint")) << msg.toStdString();
    tb.rollback();
    b.close();
    // Drops the created database so the file does not remain in the server's directory.
    a.drop();
}

TEST(ServerMode, WrongPasswordIsRefused) {
    if (TestDatabase::serverAddress().isEmpty())
        GTEST_SKIP() << "no loopback Firebird server (run through ./test)";
    ConnectionParams p =
        TestDatabase::serverParams(QDir(TestDatabase::serverDirectory()).filePath("none.fdb"));
    p.password = "wrong";
    Connection c(p);
    const QString msg = failureText([&] { c.open(); });
    // Only the wording is checked: the message must mention the password.
    EXPECT_TRUE(msg.contains("password")) << msg.toStdString();
}

TEST_F(Db, CommitAndRollbackTextEndTheTransactionObject) {
    ddl("create table c (id integer not null primary key)");
    Transaction tr(conn());
    executeImmediate(tr, "insert into c values (1)");
    // 'commit retain' commits the first insert and keeps tr active; 'rollback' then discards the
    // second insert and ends tr.
    executeImmediate(tr, "commit retain");
    EXPECT_TRUE(tr.inTransaction());
    executeImmediate(tr, "insert into c values (2)");
    executeImmediate(tr, "rollback");
    EXPECT_FALSE(tr.inTransaction());
    // A statement on the ended transaction still runs, and the count of 1 shows that only the
    // retained insert survived.
    Statement count(tr, "select count(*) from c");
    count.execute();
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toLongLong(), 1);
    executeImmediate(tr, "commit");
    EXPECT_FALSE(tr.inTransaction());
}

// SIGTERM (a logout, a shutdown, kill) reaches the program, which then ends as its user would; left
// to the database client it would have shut the open connection down under the program.
TEST_F(Db, ATerminationSignalIsHandedToTheProgramAndTheConnectionStaysUsable) {
    std::atomic<int> pedidos{0};
    // The handler may run on another thread, so the count is atomic and the test polls for it for
    // up to 10 seconds.
    setTerminationHandler([&] { ++pedidos; });
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    QElapsedTimer relogio;
    relogio.start();
    while (pedidos == 0 && relogio.elapsed() < 10000)
        QThread::msleep(10);
    // Removes the handler so later signals do not reach this test's local counter after it is
    // gone.
    setTerminationHandler({});
    EXPECT_EQ(pedidos, 1);

    Transaction tr(conn());
    Statement st(tr, QStringLiteral("select 1 from rdb$database"));
    st.execute();
    EXPECT_TRUE(st.fetch());
}
