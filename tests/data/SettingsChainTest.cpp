/*
 * Tests how the settings files are located and read. The program's ini sits beside the executable,
 * and the server settings file sits beside the database. The server settings give the database
 * name and the login, and ISC_USER and ISC_PASSWORD take precedence over the login in the file.
 * Writing the server settings path into the program's ini must leave that file's other sections
 * alone. Each test works inside a QTemporaryDir.
 */
#include "data/SettingsChain.h"
#include "data/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace SettingsChain;

// Puts an environment variable back as it was.
class EnvGuard {
public:
    // Records the value and whether the variable was set, then unsets it so the test starts
    // without it; the destructor puts back either the old value or the unset state.
    explicit EnvGuard(const char* name)
        : m_name(name), m_value(qgetenv(name)), m_was(qEnvironmentVariableIsSet(name)) {
        qunsetenv(name);
    }
    ~EnvGuard() {
        if (m_was)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_value;
    // Tells an unset variable from one set to an empty value, which qgetenv alone returns alike.
    bool m_was;
};

TEST(SettingsChain, PathRules) {
    // The last suffix is replaced by .ini, or .ini is appended when the file name has none.
    EXPECT_EQ(programIniPath("/opt/velmora/velmora"), "/opt/velmora/velmora.ini");
    EXPECT_EQ(programIniPath("/opt/velmora/Cliente.exe"), "/opt/velmora/Cliente.ini");

    // Only the file name's last suffix is replaced, in any case and with either separator: a dot
    // in a folder name, as in dados.2024, is kept and .ini appended, and base.teste.fdb keeps
    // base.teste.
    const std::pair<QString, QString> databases[] = {
        {"D:\\Dados\\BASE.fdb", "D:\\Dados\\BASE.ini"},
        {"/srv/dados/BASE.FDB", "/srv/dados/BASE.ini"},
        {"/srv/dados.2024/BASE", "/srv/dados.2024/BASE.ini"},
        {"C:\\Meus Dados\\base.teste.fdb", "C:\\Meus Dados\\base.teste.ini"},
    };
    // The database text is streamed on failure so the failing case is named.
    for (const auto& [database, settings] : databases)
        EXPECT_EQ(serverSettingsPathForDatabase(database), settings) << database.toStdString();
}

TEST(SettingsChain, DatabaseNameFromTheServerSettingsFile) {
    // Every case rewrites the same BASE.ini, so each write must replace all the previous case's
    // values, an empty servidor included.
    QTemporaryDir dir;
    const QString path = dir.filePath("BASE.ini");
    const struct {
        const char* servidor;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"srv", "C:\\Dados\\", "srv:C:\\Dados\\BASE.FDB"},
        {"", "C:\\Dados\\", "C:\\Dados\\BASE.FDB"},
        // Nothing is put between folder and name: a folder without its separator gives a name that
        // will not open, as it always did.
        {"", "C:\\Dados", "C:\\DadosBASE.FDB"},
        {"127.0.0.1/3050", "/srv/dados/", "127.0.0.1/3050:/srv/dados/BASE.FDB"},
    };
    for (const auto& c : cases) {
        ServerSettings written;
        written.servidor = c.servidor;
        written.path = c.folder;
        written.name = "BASE.FDB";
        ASSERT_TRUE(writeServerSettings(path, written));
        EXPECT_EQ(readServerSettings(path).databaseName(), c.expected);
    }
    // A file that does not exist reads as empty settings, whose database name is empty rather than
    // an error.
    EXPECT_EQ(readServerSettings(dir.filePath("nenhum.ini")).databaseName(), "");
}

TEST(SettingsChain, LoginComesFromTheFileAndTheEnvironmentOverridesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BASE.ini");
    {
        IniFile ini(path);
        ini.writeString("Database", "path", "/dados/");
        ini.writeString("Database", "name", "BASE.FDB");
        ini.writeString("Database", "senha", "quillfern");
        ASSERT_TRUE(ini.save());
    }
    // Both variables are unset for the first read and restored when the test ends.
    const EnvGuard user("ISC_USER");
    const EnvGuard password("ISC_PASSWORD");

    ConnectionParams p = readServerSettings(path).connectionParams();
    // No servidor is written, so the name is the folder joined to the file name.
    EXPECT_EQ(p.database, "/dados/BASE.FDB");
    EXPECT_EQ(p.user, "SYSDBA"); // no usuario in the file
    EXPECT_EQ(p.password, "quillfern");

    // Each read takes the environment as it stands at that moment, and the environment wins over
    // both the file's senha and the default user.
    qputenv("ISC_USER", "operador");
    qputenv("ISC_PASSWORD", "outra");
    p = readServerSettings(path).connectionParams();
    EXPECT_EQ(p.user, "operador");
    EXPECT_EQ(p.password, "outra");
}

TEST(SettingsChain, ProgramIniNamesTheServerSettingsFileAndKeepsTheRest) {
    QTemporaryDir dir;
    // The path has no suffix, so the ini is that path with .ini appended; the file is not created
    // yet.
    const QString programIni = programIniPath(dir.filePath("velmora"));
    EXPECT_EQ(readServerSettingsPath(programIni), ""); // first run: nothing known yet

    {
        QFile f(programIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Other sections exist before the path is written, so the test can check they survive the
        // write.
        f.write("[Applicativos]\ncalculadora=/usr/bin/galculator\n[frmCadastroPessoas]\nTop=10\n");
    }
    ASSERT_TRUE(writeServerSettingsPath(programIni, "/dados/BASE.ini"));
    EXPECT_EQ(readServerSettingsPath(programIni), "/dados/BASE.ini");
    // The calculator path comes from the Applicativos section written above.
    EXPECT_EQ(readCalculatorPath(programIni), "/usr/bin/galculator");
    EXPECT_EQ(IniFile(programIni).readString("frmCadastroPessoas", "Top"), "10");
}

} // namespace
