// velmora-admin as the person at the console uses it: the real program, its output and exit codes.

#include "data/IniFile.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One run of velmora-admin: the exit code stays -1 unless the process reports one, and both output
// streams are kept as text.
struct AdminRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real velmora-admin binary, whose path is the VELMORA_ADMIN macro, with the given
// environment. It writes `input` to standard input and closes it, so a program that reads a
// password line sees the end of input. A run longer than a minute or an abnormal exit fails the
// current test, but what was read is still returned.
AdminRun admin(const QStringList& arguments,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QByteArray& input = QByteArray()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_ADMIN), arguments);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << arguments.join(' ').toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The names in the "Commands:" list of --help.
QStringList listedCommands(const QString& help) {
    // Collecting starts at the exact line "Commands:" and ends at the first empty line after it.
    // Only lines with exactly two leading spaces give a name, so wrapped text indented further is
    // skipped; "  stats   Shows..." yields "stats".
    QStringList names;
    bool inList = false;
    for (const QString& line : help.split(u'\n')) {
        if (line == QLatin1String("Commands:")) {
            inList = true;
        } else if (inList && line.isEmpty()) {
            break;
        } else if (inList) {
            static const QRegularExpression name(QStringLiteral("^  (\\S+)"));
            if (const auto m = name.match(line); m.hasMatch())
                names << m.captured(1);
        }
    }
    return names;
}

TEST(AdminCommandLine, HelpListsEveryCommandAndEachCommandExplainsItself) {
    const AdminRun help = admin({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_TRUE(help.out.contains("Exit codes:"));
    const QStringList commands = listedCommands(help.out);
    // These four commands must be listed; any other listed command is checked by the loop below as
    // well.
    for (const char* expected : {"create-db", "stats", "server-settings", "import-readings"})
        EXPECT_TRUE(commands.contains(expected)) << expected;

    const AdminRun man = admin({"--man"});
    ASSERT_EQ(man.exitCode, 0);
    EXPECT_TRUE(man.out.startsWith(".TH VELMORA\\-ADMIN 1"));

    // Every listed command must answer both `CMD --help` and `help CMD` with its own usage line,
    // options and exit codes.
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        for (const QStringList& arguments : {QStringList{command, "--help"}, QStringList{"help", command}}) {
            const AdminRun r = admin(arguments);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.out.startsWith("Usage: velmora-admin " + command)) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains("Options:"));
            EXPECT_TRUE(r.out.contains("Exit codes:"));
        }
        // The manual page is made from the same table.
        QString section = command;
        // roff escapes each hyphen with a backslash, so create-db is searched for as ".SS
        // create\-db". replace changes only the copy in section, not command.
        EXPECT_TRUE(man.out.contains(".SS " + section.replace('-', "\\-")));
    }
}

TEST(AdminCommandLine, AWrongCommandLinePrintsTheUsageAndExits2) {
    // A server-settings line that lacks only --host; each case below adds to it, so each checks
    // one wrong option on its own.
    const QStringList server{"server-settings", "--path", "/tmp", "--name", "a.fdb", "--user", "SYSDBA"};
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "no command"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"help", "bogus"}, "help takes one command"},
        {{"create-db"}, "create-db expects PATH"},
        {{"create-db", "a.fdb", "b.fdb"}, "create-db expects PATH"},
        {{"create-db", "a.fdb", "--nope"}, "Unknown option 'nope'"},
        {{"create-db", "a.fdb", "--admin-password"}, "Missing value after '--admin-password'"},
        {{"stats"}, "stats expects DB"},
        {server, "--host HOST is missing"},
        {server + QStringList{"--host", "db", "--port", "99999"}, "--port takes a number"},
        {server + QStringList{"--host", "db:3050"}, "--host takes the server's host name alone"},
        {QStringList{"server-settings", "--host", "db", "--path", "/tmp", "--name", "x/a.fdb", "--user", "u"},
         "--name takes the database's file name"},
        // The password never comes from the command line.
        {server + QStringList{"--host", "db", "--password", "secret"}, "Unknown option 'password'"},
    };
    // Every case must exit 2, print nothing on standard output, and name its fault on standard
    // error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const AdminRun r = admin(c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // The error either repeats the usage or points to --help.
        EXPECT_TRUE(r.err.contains("Usage: velmora-admin") || r.err.contains("velmora-admin --help"))
            << r.err.toStdString();
    }
}

TEST(AdminCommandLine, ServerSettingsWritesTheFileTheWorkstationsRead) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("srv");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString ini = QDir(folder).filePath("velmora.ini");
    // Whatever else the file holds stays.
    {
        // A section unrelated to the database is written first, to show that the rewrite keeps it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Outros]\nchave=valor\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password comes from VELMORA_DB_PASSWORD, never from an option.
    env.insert("VELMORA_DB_PASSWORD", "segredo forte");
    const AdminRun r = admin({"server-settings", "--host", "dbserver", "--port", "3051", "--path", folder,
                              "--name", "velmora.fdb", "--user", "SYSDBA"},
                             env);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const IniFile written(ini);
    // The host and port are joined with a slash: dbserver and 3051 give dbserver/3051.
    EXPECT_EQ(written.readString("Database", "servidor"), "dbserver/3051");
    // The path is stored with a trailing separator.
    EXPECT_EQ(written.readString("Database", "path"), folder + '/');
    EXPECT_EQ(written.readString("Database", "name"), "velmora.fdb");
    EXPECT_EQ(written.readString("Database", "usuario"), "SYSDBA");
    EXPECT_EQ(written.readString("Database", "senha"), "segredo forte");
    EXPECT_EQ(written.readString("Outros", "chave"), "valor");
    // It says what goes in each workstation's settings file, and never shows the password.
    EXPECT_TRUE(r.out.contains("[IniServidor]\n  nomearquivo=" + QDir::toNativeSeparators(ini)));
    EXPECT_FALSE(r.out.contains("segredo"));

    // Without the variable and without a terminal, the password is the first line of the input; a
    // Windows folder keeps its own separator; --output puts the file on the shared folder.
    env.remove("VELMORA_DB_PASSWORD");
    const QString shared = dir.filePath("BASE.ini");
    const AdminRun piped = admin({"server-settings", "--host", "srv", "--path", "C:\\Dados", "--name",
                                  "BASE.FDB", "--user", "SYSDBA", "--output", shared},
                                 env, "da entrada\n");
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    const IniFile fromInput(shared);
    // A backslash folder gets a trailing backslash, not a slash: C:\Dados becomes C:\Dados\.
    EXPECT_EQ(fromInput.readString("Database", "path"), "C:\\Dados\\");
    EXPECT_EQ(fromInput.readString("Database", "senha"), "da entrada");
    // The printed connection string joins the host and the full file name with a colon.
    EXPECT_TRUE(piped.out.contains("srv:C:\\Dados\\BASE.FDB"));
}

TEST(AdminCommandLine, ServerSettingsWritesNothingWhenItCannotDoItRight) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELMORA_DB_PASSWORD");
    const QString output = dir.filePath("BASE.ini");
    const QStringList common{"server-settings", "--host", "srv", "--name", "BASE.FDB", "--user", "SYSDBA"};
    // In the first case, empty input and no variable leave no password. In the second, the --path
    // folder does not exist here.
    const struct {
        QStringList arguments;
        QByteArray input;
        const char* message;
    } cases[] = {
        {common + QStringList{"--path", "C:\\Dados", "--output", output}, "", "No password given"},
        {common + QStringList{"--path", dir.filePath("nao-existe")}, "pw\n",
         "does not exist on this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const AdminRun r = admin(c.arguments, env, c.input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // The output target and the missing folder are both inside dir, so an empty dir means
        // nothing was written in either case.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

} // namespace

namespace {

// A readings file as a collection tool writes it, for the one machine of the database below.
AdminRun importa(const QString& banco, const QByteArray& conteudo, const QStringList& opcoes = {}) {
    // The CSV is written to a temporary folder that lasts until the run returns, and
    // import-readings gets its full path after the database path, followed by any extra options.
    QTemporaryDir dir;
    QFile f(dir.filePath("leituras.csv"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    return admin(QStringList{"import-readings", banco, f.fileName()} + opcoes);
}

} // namespace

TEST(AdminCommandLine, ImportReadingsExitCodeSaysWhatBecameOfTheFile) {
    TestDatabase db;
    {
        // The least data one machine needs: a city, a customer, a site, a sector, a service, a
        // customer price, and machine EQ1, which refers to all of them.
        Transaction t(db.connection());
        for (const char* sql :
             {"insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
              "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) values "
              "(1, "
              "'Alfa', 'C1', 'Alfa Ltda', 30)",
              "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
              "CD_SEDE, "
              "ST_INSTALA) values (1, 1, 1, '13010000', 'Rua A', '01', 'S')",
              "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, 1, "
              "'001', "
              "'Geral')",
              "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Copia')",
              "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
              "PC_NORMAL) values (10, 1, 1, 'PB01', 'Copias', 0.03)",
              "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
              "ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO) values (1, 'EQ1', 'Xerox', 'X1', 1, 1, 1, "
              "10, 2)"})
            executeImmediate(t, sql);
        t.commit();
    }
    // The program opens the file itself.
    db.connection().close();
    // The CSV takes dates as dd/MM/yyyy; the reading is dated on the day the test runs.
    const QByteArray hoje = QDate::currentDate().toString("dd/MM/yyyy").toLatin1();

    // A header without the analogico column is rejected with exit 2, and the error names the
    // column.
    const AdminRun vazia = importa(db.path(), "equipamento;data;digital\nEQ1;" + hoje + ";100\n");
    EXPECT_EQ(vazia.exitCode, 2);
    EXPECT_TRUE(vazia.err.contains("analogico")) << vazia.err.toStdString();

    // The dry run must succeed. It must also store nothing: a stored reading would make the real
    // import below be refused, as the repeated one is.
    const AdminRun ensaio =
        importa(db.path(), "equipamento;data;digital;analogico\nEQ1;" + hoje + ";100;\n", {"--dry-run"});
    EXPECT_EQ(ensaio.exitCode, 0) << ensaio.err.toStdString();
    const AdminRun boa = importa(db.path(), "equipamento;data;digital;analogico\nEQ1;" + hoje + ";100;\n");
    EXPECT_EQ(boa.exitCode, 0) << boa.err.toStdString();
    // The CSV's header is its first row, so the one reading is reported as linha 2, followed by
    // the totals.
    EXPECT_TRUE(boa.out.endsWith("linha 2: ok\n1 importadas, 0 recusadas\n")) << boa.out.toStdString();

    // A second reading for EQ1 on the same date is refused even with another count: exit 1, with
    // the refusal counted.
    const AdminRun repetida =
        importa(db.path(), "equipamento;data;digital;analogico\nEQ1;" + hoje + ";200;\n");
    EXPECT_EQ(repetida.exitCode, 1);
    EXPECT_TRUE(repetida.out.contains("0 importadas, 1 recusadas")) << repetida.out.toStdString();
}

// A spike held for review: the closing warns and goes on, or stops with --stop-on-pending; the
// machine nobody read gets its estimate.
TEST(AdminCommandLine, CloseWarnsOfReadingsToReviewAndEstimatesFillTheGaps) {
    TestDatabase db;
    {
        Transaction t(db.connection());
        // Two machines for one customer, each with QT_PRODUCAO_MES 1000, the monthly figure the
        // estimate below is based on.
        for (const char* sql :
             {"insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
              "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, "
              "CT_CLIENTE) "
              "values (1, 'Alfa', 'C1', 'Alfa Ltda', 30, 'S')",
              "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, "
              "CD_SEDE, "
              "ST_INSTALA) values (1, 1, 1, '13010000', 'Rua A', '01', 'S')",
              "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, 1, "
              "'001', "
              "'Geral')",
              "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Copia')",
              "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
              "PC_NORMAL) values (10, 1, 1, 'PB01', 'Copias', 0.03)",
              "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
              "ID_SETOR_PESSOA, "
              "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES) values (1, 'EQ1', 'Xerox', 'X1', 1, 1, 1, "
              "10, 2, 1000)",
              "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, ID_CLIENTE, ID_END_PESSOA, "
              "ID_SETOR_PESSOA, "
              "ID_SERVICO_CLI, ID_MOD_CONTRATO, QT_PRODUCAO_MES) values (2, 'EQ2', 'Xerox', 'X2', 1, 1, 1, "
              "10, 2, 1000)"})
            executeImmediate(t, sql);
        t.commit();
    }
    db.connection().close();
    const QDate hoje = QDate::currentDate();
    const QDate mesPassado = hoje.addMonths(-1);
    const QByteArray antes = mesPassado.toString("dd/MM/yyyy").toLatin1();
    const QByteArray agora = hoje.toString("dd/MM/yyyy").toLatin1();
    // EQ1 goes from 10000 last month to 14950 now, a production of 4950, which the import accepts
    // but holds for review. EQ2 has only last month's reading.
    const AdminRun leituras =
        importa(db.path(), "equipamento;data;digital;analogico\nEQ1;" + antes + ";10000;\nEQ2;" + antes +
                               ";5000;\nEQ1;" + agora + ";14950;\n");
    ASSERT_EQ(leituras.exitCode, 0) << leituras.out.toStdString();
    // The program prints thousands with a dot: 4950 is shown as 4.950.
    EXPECT_TRUE(leituras.out.contains("linha 4: ok, a revisar: Produção de 4.950"))
        << leituras.out.toStdString();

    const QString aviso = QString::fromUtf8("Existem 1 leituras a revisar neste período");
    // With --stop-on-pending the close stops on the pending reading: exit 1, and the warning is
    // the only output.
    const AdminRun parou =
        admin({"close", db.path(), "--until", QString::fromLatin1(agora), "--stop-on-pending"});
    EXPECT_EQ(parou.exitCode, 1);
    EXPECT_EQ(parou.out.trimmed(), aviso);
    // Without that option, the same warning is printed and the close completes.
    const AdminRun fechou = admin({"close", db.path(), "--until", QString::fromLatin1(agora)});
    EXPECT_EQ(fechou.exitCode, 0) << fechou.err.toStdString();
    EXPECT_EQ(fechou.out, aviso + "\nFechamento realizado com sucesso!\n");

    // Only EQ2 is estimated, since EQ1 already has a reading on this date.
    const AdminRun estimou = admin({"estimate-readings", db.path(), "--date", QString::fromLatin1(agora)});
    EXPECT_EQ(estimou.exitCode, 0) << estimou.err.toStdString();
    // 1000 copies a month, over the days since the last reading, rounded down.
    const qint64 paginas = 1000 * mesPassado.daysTo(hoje) / 30;
    // Formats a count with a dot before the last three digits, padding them with zeros: 1033 gives
    // "1.033", and 5030 gives "5.030".
    const auto milhar = [](qint64 n) {
        return n >= 1000 ? QStringLiteral("%1.%2").arg(n / 1000).arg(n % 1000, 3, 10, QChar(u'0'))
                         : QString::number(n);
    };
    // For a 31-day gap, 1000 * 31 / 30 is 1033 in integer division, so the expected line is "EQ2:
    // estimada em 6.033 (+1.033 cópias)".
    EXPECT_EQ(estimou.out,
              QString::fromUtf8("EQ2: estimada em %1 (+%2 cópias)\n1 estimadas, 0 não estimadas\n")
                  .arg(milhar(5000 + paginas), milhar(paginas)));
    // A day that does not exist in its month is a usage error, exit 2.
    EXPECT_EQ(admin({"estimate-readings", db.path(), "--date", "31/02/2026"}).exitCode, 2);
}
