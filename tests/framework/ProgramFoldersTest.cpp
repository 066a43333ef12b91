/*
 * Checks how ProgramFolders tells an installed copy from one unpacked by hand, and where each kind
 * keeps its settings and output. The fixture builds a prefix inside a temporary folder, with a
 * desktop entry under usr/share/applications. It adds a build folder and a bare prefix that has no
 * entry, and points XDG_CONFIG_HOME and XDG_DATA_HOME into the same temporary folder. Installed
 * copies are expected to use velmora under those two folders, the others their own program folder,
 * and SettingsChain's program ini must follow the same choice.
 */
#include "framework/ProgramFolders.h"
#include "data/SettingsChain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An installation under a temporary prefix, and the user's folders moved by the XDG variables.
class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"usr/bin", "usr/lib/velmora", "usr/share/applications", "build/bin",
                                   "bare/usr/lib/velmora", "config", "data"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(folder));
        // Opening for writing creates the empty desktop entry, whose presence is what separates
        // usr/lib/velmora from bare/usr/lib/velmora in the cases below.
        QFile desktop(path("usr/share/applications/velmora.desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        // Saved so TearDown can put the environment back; an unset variable reads as an empty
        // array.
        m_config = qgetenv("XDG_CONFIG_HOME");
        m_data = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", m_config);
        restore("XDG_DATA_HOME", m_data);
    }
    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

private:
    static void restore(const char* name, const QByteArray& value) {
        // An empty saved value counts as unset, so the variable is removed rather than set back to
        // an empty string.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Removed with everything under it when the fixture is destroyed, after TearDown has run.
    QTemporaryDir m_dir;
    QByteArray m_config, m_data;
};

TEST_F(ProgramFoldersTest, InstalledCopiesUseTheUsersFoldersAndBuildFoldersTheirOwn) {
    const struct {
        const char* programFolder;
        bool installed;
    } cases[] = {
        {"usr/lib/velmora", true},
        {"usr/bin", true},
        {"usr/lib/velmora/", true},
        // A build folder, and a lib/velmora whose prefix has no desktop entry: unpacked by hand.
        {"build/bin", false},
        {"bare/usr/lib/velmora", false},
    };
    // The trailing-slash case must give the same answers as the plain usr/lib/velmora folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programFolder);
        const QString folder = path(c.programFolder);
        EXPECT_EQ(ProgramFolders::isInstalled(folder), c.installed);
        // Paths are compared as strings, so the expected ones are built through path() just as the
        // folders under test are.
        EXPECT_EQ(ProgramFolders::settingsFolder(folder), c.installed ? path("config/velmora") : folder);
        EXPECT_EQ(ProgramFolders::outputFolder(folder), c.installed ? path("data/velmora") : folder);
        // The program-named settings file follows.
        EXPECT_EQ(SettingsChain::programIniPath(QDir(folder).filePath("velmora")),
                  QDir(c.installed ? path("config/velmora") : folder).filePath("velmora.ini"));
    }
    // The user's folders are made on first use, so that the first save does not fail.
    EXPECT_TRUE(QDir(path("config/velmora")).exists());
    EXPECT_TRUE(QDir(path("data/velmora")).exists());
}

TEST_F(ProgramFoldersTest, AnInstalledProgramReadsAndWritesItsSettingsInTheUsersFolder) {
    const QString program = path("usr/lib/velmora/velmora");
    const QString ini = SettingsChain::programIniPath(program);
    ASSERT_TRUE(SettingsChain::writeServerSettingsPath(ini, "/srv/velmora/velmora.ini"));
    // The ini for usr/lib/velmora/velmora must land in the user's config folder, not beside the
    // program, and must read back from there.
    EXPECT_TRUE(QFile::exists(path("config/velmora/velmora.ini")));
    EXPECT_FALSE(QFile::exists(path("usr/lib/velmora/velmora.ini")));
    EXPECT_EQ(SettingsChain::readServerSettingsPath(SettingsChain::programIniPath(program)),
              "/srv/velmora/velmora.ini");
}

} // namespace
