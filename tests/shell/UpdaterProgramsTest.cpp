/*
 * Tests the program-update helpers on a temporary folder tree: comparing file times to the second,
 * handing the client's location over through an ini file in the shared folder, reading the
 * updater's arguments, and copying a newer program over the workstation's copy. Program starts go
 * through a StartProgram callback, and the fixture's recorder stores each start as a Launch
 * instead of running anything. Programs builds a shared folder with an Update subfolder and a
 * workstation folder holding the old program. After each copy, `expectReplacedBy` checks content,
 * modification time and the executable bit.
 */
#include <gtest/gtest.h>

#include "VersionCheckTestSupport.h"
#include "data/IniFile.h"
#include "shell/UpdaterPrograms.h"
#include "shell/VersionCheck.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

using namespace UpdaterPrograms;

namespace {

// A program start as the recorder saw it, compared member by member.
struct Launch {
    QString program;
    QStringList arguments;
    QString workingDir;
    bool operator==(const Launch&) const = default;
};

// Lets gtest print a Launch when a comparison fails.
void PrintTo(const Launch& l, std::ostream* os) {
    *os << l.program.toStdString() << " [" << l.arguments.join(", ").toStdString() << "] in "
        << l.workingDir.toStdString();
}

// A shared folder with a newer program and a workstation with the older one.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("Sistema Central/Update");
        QDir(tmp.path()).mkpath("Estacao Um");
        shared = tmp.filePath("Sistema Central");
        update = tmp.filePath("Sistema Central/Update");
        workstation = tmp.filePath("Estacao Um");
        // The workstation's program, "programa 1" at the base time.
        program = QDir(workstation).filePath("velmora");
        writeFile(program, "programa 1");
        setModified(program, baseTime());
    }
    StartProgram recorder() {
        // Records the start and reports success, so no process is run.
        return [this](const QString& p, const QStringList& a, const QString& d) {
            launches << Launch{p, a, d};
            return true;
        };
    }
    void expectReplacedBy(const QString& source) {
        EXPECT_EQ(readFile(program), readFile(source));
        EXPECT_EQ(modified(program), modified(source)) << "the next comparison must find them equal";
        EXPECT_TRUE(QFileInfo(program).isExecutable());
    }

    QTemporaryDir tmp;
    QString shared, update, workstation, program;
    QList<Launch> launches;
};

} // namespace

// Times are compared to the second: a copy 600 ms later is not newer, one second later is, and a
// missing copy never is.
TEST(ClientSelfUpdate, StartsOnlyForALaterServerCopyToTheSecond) {
    QTemporaryDir tmp;
    const QString running = tmp.filePath("velmora");
    const QString server = tmp.filePath("servidor");
    writeFile(running, "1");
    setModified(running, baseTime());
    const struct {
        const char* name;
        std::optional<qint64> offsetMs; // none: no server copy
        bool newer;
    } cases[] = {
        {"same second", 600, false},
        {"one second later", 1000, true},
        {"one second earlier", -1000, false},
        {"missing", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(server);
        if (c.offsetMs) {
            writeFile(server, "2");
            setModified(server, baseTime().addMSecs(*c.offsetMs));
        }
        EXPECT_EQ(serverCopyIsNewer(server, running), c.newer);
    }
}

TEST_F(Programs, AtualizaVersaoClienteReplacesTheClientNamedInTheHandOverFile) {
    const QString serverCopy = QDir(shared).filePath("velmora");
    writeFile(serverCopy, "programa 2, maior que o anterior");
    setModified(serverCopy, baseTime().addSecs(3600));
    // Left over from an earlier hand-over: the file is emptied, not merged.
    writeFile(handOverIniPath(shared), "[Parametros]\nPath=/antigo/\nExtra=1\n[Outra]\nx=1\n");
    ASSERT_TRUE(serverCopyIsNewer(serverCopy, program));

    // The first step writes the hand-over file and starts the client updater in the shared folder.
    ASSERT_TRUE(startClientSelfUpdate(shared, program, recorder()));
    EXPECT_EQ(launches, (QList<Launch>{{clientUpdaterPath(shared), {}, shared}}));
    EXPECT_EQ(QString::fromUtf8(readFile(handOverIniPath(shared))),
              "[Parametros]\nPath=" + workstation + "/\nPrograma=velmora\n");

    launches.clear();
    QString error;
    // The second step copies the server copy over the program and starts it from the workstation
    // folder, with the trailing slash taken from Path.
    ASSERT_TRUE(runAtualizaVersaoCliente(shared, recorder(), 1, &error)) << error.toStdString();
    expectReplacedBy(serverCopy);
    EXPECT_EQ(launches, (QList<Launch>{{program, {}, workstation + "/"}}));
    EXPECT_FALSE(serverCopyIsNewer(serverCopy, program));
}

// Each case must fail with an error message, leave "programa 1" in place and start nothing.
TEST_F(Programs, AtualizaVersaoClienteRefusesAnIncompleteHandOver) {
    writeFile(QDir(shared).filePath("velmora"), "programa 2");
    const struct {
        const char* name;
        const char* ini; // nullptr: no file
    } cases[] = {
        {"no hand-over file", nullptr},
        {"no program", "[Parametros]\nPath=<ws>/\n"},
        {"no folder", "[Parametros]\nPrograma=velmora\n"},
        {"program outside the folder", "[Parametros]\nPath=<ws>/\nPrograma=../Estacao Um/velmora\n"},
        {"no newer copy beside it", "[Parametros]\nPath=<ws>/\nPrograma=outro\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(handOverIniPath(shared));
        if (c.ini)
            writeFile(handOverIniPath(shared),
                      QString::fromUtf8(c.ini).replace("<ws>", workstation).toUtf8());
        QString error;
        EXPECT_FALSE(runAtualizaVersaoCliente(shared, recorder(), 1, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(program), "programa 1");
        EXPECT_TRUE(launches.isEmpty());
    }
}

// `@M` gives the master folder, `@E` the program folder and `@A` the program. In split arguments
// "§" becomes a space; a single string is split on spaces, and the last part keeps its own space.
TEST(VelmoraAtualizador, ReadsItsArgumentsAsOneStringOrSplit) {
    const struct {
        const char* name;
        QStringList arguments;
        std::optional<UpdaterArguments> expected;
    } cases[] = {
        {"split",
         {"@F1", "@M/srv/Sistema§Central/Update", "@E/opt/Estacao§Um", "@Avelmora"},
         UpdaterArguments{"/srv/Sistema Central/Update", "/opt/Estacao Um", "velmora"}},
        {"one string",
         {"@F1 @M/srv/Update @E/opt/velmora @Avelmora"},
         UpdaterArguments{"/srv/Update", "/opt/velmora", "velmora"}},
        {"program name with a space",
         {"@F1", "@M/srv/Update", "@E/opt", "@AVelmora Cliente"},
         UpdaterArguments{"/srv/Update", "/opt", "Velmora Cliente"}},
        {"no program folder", {"@F1", "@M/srv/Update", "@Avelmora"}, std::nullopt},
        {"no program", {"@F1", "@M/srv/Update", "@E/opt"}, std::nullopt},
        {"program outside the folder", {"@F1", "@M/srv/Update", "@E/opt", "@A../bin/sh"}, std::nullopt},
        {"unknown part", {"@F1", "@M/srv/Update", "@E/opt", "--x", "@Avelmora"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseUpdaterArguments(c.arguments);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->masterFolder, c.expected->masterFolder);
            EXPECT_EQ(parsed->programFolder, c.expected->programFolder);
            EXPECT_EQ(parsed->program, c.expected->program);
        }
    }
}

// The arguments the version check hands over bring the master copy to the workstation.
TEST_F(Programs, VelmoraAtualizadorCopiesTheMasterCopyOverTheWorkstationProgram) {
    const QString master = QDir(update).filePath("velmora");
    writeFile(master, "programa 2");
    // The master copy is a second older than the program, yet its time differs, so it is still
    // copied.
    setModified(master, baseTime().addSecs(-1));
    VersionCheck check;
    check.PreparaAtualizacao("srv:/dados/BASE.fdb", QDir(shared).filePath("Dados/BASE.ini"), program);
    ASSERT_NE(DataHoraArquivo(program), DataHoraArquivo(master));

    QString error;
    ASSERT_TRUE(runVelmoraAtualizador(check.updaterArguments(), recorder(), 1, &error))
        << error.toStdString();
    expectReplacedBy(master);
    EXPECT_EQ(DataHoraArquivo(program), DataHoraArquivo(master));
    EXPECT_EQ(launches, (QList<Launch>{{program, {}, workstation}}));

    launches.clear();
    // Once the master copy is gone, the run fails, leaves the program as it was and starts
    // nothing.
    QFile::remove(master);
    EXPECT_FALSE(runVelmoraAtualizador(check.updaterArguments(), recorder(), 1, &error));
    EXPECT_EQ(readFile(program), "programa 2");
    EXPECT_TRUE(launches.isEmpty());
}
