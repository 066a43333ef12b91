// velmora-admin on the office's database: a server's database named by a connection string or a
// settings file, a local file that somebody else holds, each user's own lock folder, and the files
// that carry a password.

#include "app/Startup.h"
#include "data/IniFile.h"
#include "data/SchemaBuilder.h"
#include "data/SqlHelpers.h"
#include "db/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct Saida {
    int exitCode = -1;
    QString out;
    QString err;
};

Saida executa(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
              const QByteArray& input = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000)) << arguments.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The environment of a person at the console: none of the variables that would decide for them.
QProcessEnvironment cleanEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v :
         {"ISC_USER", "ISC_PASSWORD", "FIREBIRD_LOCK", "VELMORA_DB_PASSWORD", "VELMORA_ADMIN_PASSWORD"})
        env.remove(QString::fromLatin1(v));
    return env;
}

Saida admin(const QStringList& arguments, const QProcessEnvironment& env = cleanEnvironment(),
            const QByteArray& input = {}) {
    return executa(QStringLiteral(VELMORA_ADMIN), arguments, env, input);
}

QStringList rows(Connection& c, const QString& sql) {
    Transaction tr(c);
    Statement st(tr, sql);
    st.execute();
    QStringList out;
    while (st.fetch()) {
        QStringList cols;
        for (int i = 0; i < st.columnCount(); ++i)
            cols << (st.value(i).userType() == qMetaTypeId<Decimal>()
                         ? st.value(i).value<Decimal>().normalized().toString()
                         : st.value(i).toString());
        out << cols.join(u' ');
    }
    return out;
}

// A customer closing at the month's end with 1500 copies in February 2019 on a price table with a
// franchise of 1000.
const QStringList kMes = {
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, '0001', 'Cópias P&B')",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE, "
    "ID_SERVICO) "
    "values (2, 'Beta', 'C2', 'Beta SA', 30, 'S', 1)",
    "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
    "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
    "values (13, 2, 1, '13000000', 'Rua C', '01')",
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (23, 2, 'ADM', "
    "'Adm')",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL, "
    "QT_FRANQUIA, PC_EXCEDENTE, ID_END_PESSOA, ID_SETOR_PESSOA) values (103, 2, 1, 'PB01', 'P&B', 0.09, "
    "1000, "
    "0.07, 13, 23)",
    "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, DT_REQUISICAO) "
    "values (4, 2, 13, 23, '2019-02-28')",
    "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, QT_SERVICO) "
    "values (1, 4, 103, 1500)",
};

} // namespace

TEST(AdminDatabase, TheMonthIsClosedAndBilledOnTheServerByConnectionStringAndSettingsFile) {
    if (TestDatabase::serverAddress().isEmpty())
        GTEST_SKIP() << "no Firebird test server (./test starts one)";
    const QString file =
        QDir(TestDatabase::serverDirectory())
            .filePath(QStringLiteral("admin-%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    const ConnectionParams serverParams = TestDatabase::serverParams(file);
    createDatabaseWithSchema(serverParams, false);
    Connection held(serverParams);
    held.open();
    ASSERT_EQ(runSql(held, kMes), "");
    const QString connectionString = TestDatabase::serverAddress() + u':' + file;
    const QString password = serverParams.password;

    // A connection string takes the user and password from ISC_USER / ISC_PASSWORD only.
    const Saida noPassword = admin({"close", connectionString, "--until", "31/03/2019"});
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_TRUE(noPassword.err.contains("no password for the database user SYSDBA"))
        << noPassword.err.toStdString();
    QProcessEnvironment env = cleanEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    env.insert("ISC_PASSWORD", password);
    const Saida closed = admin({"close", connectionString, "--until", "31/03/2019"}, env);
    ASSERT_EQ(closed.exitCode, 0) << closed.err.toStdString();
    EXPECT_EQ(closed.out, "Fechamento realizado com sucesso!\n");
    EXPECT_EQ(rows(held, "select id_pessoa, qt_servico, no_mes_fec, no_ano_fec from mov_resumo_req"),
              QStringList{"2 1500 2 2019"});

    // The settings file the workstations read, as server-settings writes it, leads there too; the
    // workstation's own settings file, as workstation-settings writes it, leads to that one.
    QTemporaryDir shared;
    const QString ini = shared.filePath("velmora.ini");
    const QString host = TestDatabase::serverAddress().section(u'/', 0, 0);
    const QString port = TestDatabase::serverAddress().section(u'/', 1, 1);
    QProcessEnvironment withDbPassword = cleanEnvironment();
    withDbPassword.insert("VELMORA_DB_PASSWORD", password);
    const Saida settings =
        admin({"server-settings", "--host", host, "--port", port, "--path", QFileInfo(file).absolutePath(),
               "--name", QFileInfo(file).fileName(), "--user", "SYSDBA", "--output", ini},
              withDbPassword);
    ASSERT_EQ(settings.exitCode, 0) << settings.err.toStdString();
    EXPECT_EQ(QFileInfo(ini).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);

    const Saida billed = admin({"bill", "--settings", ini, "--date", "25/03/2019"});
    ASSERT_EQ(billed.exitCode, 0) << billed.err.toStdString();
    EXPECT_TRUE(billed.out.startsWith("Faturamento realizado com sucesso!\n")) << billed.out.toStdString();
    EXPECT_EQ(rows(held, "select id_pessoa, id_tp_cob, qt_servico, vl_preco_un from mov_resumo_fat "
                         "order by id_tp_cob"),
              (QStringList{"2 1 1000 0.09", "2 3 500 0.07"}));

    QTemporaryDir workstation;
    const Saida pointed =
        admin({"workstation-settings", "--server-settings", ini, "--program-dir", workstation.path()});
    ASSERT_EQ(pointed.exitCode, 0) << pointed.err.toStdString();
    EXPECT_TRUE(pointed.out.contains("answered")) << pointed.out.toStdString();
    const QString programIni = QDir(workstation.path()).filePath("velmora.ini");
    EXPECT_EQ(IniFile(programIni).readString("IniServidor", "nomearquivo"), ini);
    const Saida stats = admin({"stats", "--settings", programIni});
    ASSERT_EQ(stats.exitCode, 0) << stats.err.toStdString();
    EXPECT_TRUE(stats.out.contains(QRegularExpression("MOV_RESUMO_FAT +2\n"))) << stats.out.toStdString();

    // The same file opened locally while the server holds it: refused, saying what to pass instead.
    const Saida local = admin({"cancel-billing", file, "--month", "02/2019"});
    EXPECT_EQ(local.exitCode, 1);
    EXPECT_TRUE(local.err.contains(QString::fromUtf8("está aberto pelo servidor Firebird")))
        << local.err.toStdString();
    EXPECT_TRUE(local.err.contains("localhost:" + file)) << local.err.toStdString();
    EXPECT_TRUE(local.err.contains("--settings")) << local.err.toStdString();
    EXPECT_EQ(rows(held, "select count(*) from mov_resumo_fat"), QStringList{"2"});

    // DB and --settings together is a usage error.
    EXPECT_EQ(admin({"stats", file, "--settings", ini}).exitCode, 2);
    held.close();
    Connection dropper(serverParams);
    dropper.open();
    dropper.drop();
}

TEST(AdminDatabase, EachUserHasALockFolderOfTheirOwnAndTwoProgramsNeverShareAFile) {
    TestDatabase db;
    db.connection().close();
    QTemporaryDir home;
    const QString runtime = home.filePath("run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QProcessEnvironment env = cleanEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("HOME", home.path());

    // The engine's lock files go to the user's own folder, which nobody else may enter.
    const Saida first = admin({"stats", db.path()}, env);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString folder = QDir(runtime).filePath("velmora-firebird");
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    // Another OS user, where this machine lets the test be one: their own folder under their home,
    // while this user's folder is closed to them.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (::geteuid() == 0 && !setpriv.isEmpty()) {
        QTemporaryDir other;
        const QString otherDb = QDir(other.path()).filePath("outro.fdb");
        ASSERT_TRUE(QFile::copy(db.path(), otherDb));
        for (const QString& p : {other.path(), otherDb})
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
        QProcessEnvironment nobody = cleanEnvironment();
        nobody.remove("XDG_RUNTIME_DIR");
        nobody.insert("HOME", other.path());
        const Saida second = executa(setpriv,
                                     {"--reuid=65534", "--regid=65534", "--clear-groups",
                                      QStringLiteral(VELMORA_ADMIN), "stats", otherDb},
                                     nobody);
        ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
        const QFileInfo theirs(QDir(other.path()).filePath(".cache/velmora/firebird-lock"));
        EXPECT_TRUE(theirs.isDir());
        EXPECT_EQ(theirs.ownerId(), 65534u);
        // A file in a folder closed to them, as the server's folder is to the office's users.
        const Saida closed = executa(setpriv,
                                     {"--reuid=65534", "--regid=65534", "--clear-groups",
                                      QStringLiteral(VELMORA_ADMIN), "stats", db.path()},
                                     nobody);
        EXPECT_EQ(closed.exitCode, 1);
        EXPECT_TRUE(closed.err.contains(QString::fromUtf8("não pode entrar na pasta")))
            << closed.err.toStdString();
    }

    // Two programs with different lock folders on one file: the engine locks the file itself, so
    // the second is refused whichever folder it uses, and velmora-admin says who holds it.
    Connection& holder = db.connection();
    holder.open();
    const Saida refused = admin({"close", db.path(), "--until", "31/03/2019"}, env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8("está aberto por outro programa")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QString::number(QCoreApplication::applicationPid())));
    QTemporaryDir otherLocks;
    QProcessEnvironment isqlEnv = cleanEnvironment();
    isqlEnv.insert("FIREBIRD_LOCK", otherLocks.path());
    const Saida isql =
        executa(QStandardPaths::findExecutable("isql-fb"), {"-q", "-user", "SYSDBA", db.path()}, isqlEnv,
                "insert into tab_cidade (id_cidade, nm_cidade) values (99, 'X'); commit;\n");
    EXPECT_TRUE((isql.out + isql.err).contains("already opened with engine instance"))
        << isql.err.toStdString();
    EXPECT_EQ(scalar(holder, "select count(*) from tab_cidade where id_cidade = 99").toInt(), 0);
    holder.close();

    // An engine set up to share files (not the "Super" server mode) takes no lock on the file: with a
    // lock folder of its own, velmora-admin refuses to work on it.
    QTemporaryDir root;
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    if (QFileInfo(system + "/plugins").isDir()) {
        for (const QString& entry : QDir(system).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "firebird.conf")
                QFile::link(QDir(system).filePath(entry), root.filePath(entry));
        QFile conf(root.filePath("firebird.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("ServerMode = SuperClassic\n");
        conf.close();
        QProcessEnvironment shared = env;
        shared.insert("FIREBIRD", root.path());
        const Saida unsafe = admin({"stats", db.path()}, shared);
        EXPECT_EQ(unsafe.exitCode, 1);
        EXPECT_TRUE(unsafe.err.contains("sem a trava exclusiva")) << unsafe.err.toStdString();
    }
}

TEST(AdminDatabase, FilesWithAPasswordAreTheOwnersAndPasswordsNeverComeFromTheCommandLine) {
    QTemporaryDir dir;
    const QString database = dir.filePath("escritorio.fdb");

    const Saida old = admin({"create-db", database, "--admin-password", "x"});
    EXPECT_EQ(old.exitCode, 2);
    EXPECT_TRUE(old.err.contains("--admin-password is no longer accepted")) << old.err.toStdString();
    EXPECT_FALSE(admin({"create-db", "--help"}).out.contains("admin-password"));
    const Saida none = admin({"create-db", database});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("VELMORA_ADMIN_PASSWORD")) << none.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(database));

    // Without a terminal the password is the first line of the input.
    const Saida created =
        admin({"create-db", database, "--program-dir", dir.path()}, cleanEnvironment(), "Sigilo9\n");
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath("escritorio.ini")).permissions() & 0x0777,
              QFile::ReadUser | QFile::WriteUser);
    {
        ConnectionParams p;
        p.database = database;
        p.user = QStringLiteral("SYSDBA");
        Connection c(p);
        c.open();
        Transaction tr(c);
        EXPECT_TRUE(Startup::checkLogin(tr, "admin", "sigilo9").has_value());
        EXPECT_FALSE(Startup::checkLogin(tr, "admin", "admin").has_value());
        tr.commit();
    }

    // A group named: its members may read the file, nobody else.
    QProcessEnvironment env = cleanEnvironment();
    env.insert("VELMORA_DB_PASSWORD", "pw");
    const QString ini = dir.filePath("servidor.ini");
    const QStringList common{
        "server-settings", "--host", "db",       "--path", "/srv/velmora", "--name", "velmora.fdb",
        "--user",          "SYSDBA", "--output", ini};
    const Saida grouped = admin(common + QStringList{"--group", "nogroup"}, env);
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
    const QFileInfo g(ini);
    EXPECT_EQ(g.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(g.group(), "nogroup");
    const Saida unknown = admin(common + QStringList{"--group", "sem-grupo-assim"}, env);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("there is no group sem-grupo-assim")) << unknown.err.toStdString();
}
