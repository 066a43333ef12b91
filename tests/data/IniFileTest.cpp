/*
 * Exercises IniFile against real files in a temporary directory. Each test writes raw bytes with
 * writeAll, loads them through IniFile, changes keys, saves, and then reads the result back,
 * either through a fresh IniFile or as raw bytes with readAll. Section and key names are given in
 * mixed case throughout, and a missing file or key reads as an empty string.
 */
#include "data/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so a later contains check fails instead
// of crashing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open stops only this helper: gtest records the failure and returns, and the calling
// test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, MissingFileAndMissingKeysReadAsEmpty) {
    QTemporaryDir dir;
    IniFile ini;
    // Loading a file that does not exist still succeeds, and the object simply starts with no
    // sections.
    EXPECT_TRUE(ini.load(dir.filePath("nao-existe.ini")));
    EXPECT_EQ(ini.readString("IniServidor", "nomearquivo"), "");
    EXPECT_FALSE(QFile::exists(dir.filePath("nao-existe.ini"))); // reading creates nothing
}

TEST(IniFile, RoundTripKeepsCommentsAndOtherSectionsAndIgnoresCase) {
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora.ini");
    writeAll(path, "; ajustado pelo suporte\n"
                   "[frmCadastroPessoas]\nTop=10\nLeft=20\n\n"
                   "[Database]\nservidor=\"srv01\"\nname=BASE.FDB\n");

    IniFile ini(path);
    EXPECT_EQ(ini.readString("database", "NAME"), "BASE.FDB");
    EXPECT_EQ(ini.readString("Database", "servidor"), "srv01"); // quotes dropped, as Windows does
    // "DATABASE" and "Name" match the existing [Database] name entry regardless of case. The
    // non-ASCII value also checks that the text survives saving and reloading.
    ini.writeString("DATABASE", "Name", "São Paulo.fdb");
    ini.writeString("IniServidor", "nomearquivo", "/dados/BASE.ini");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();

    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.contains("; ajustado pelo suporte"));
    EXPECT_TRUE(text.contains("[frmCadastroPessoas]"));
    // Together with the reload below, this shows the old line was overwritten rather than a second
    // name key being appended.
    EXPECT_FALSE(text.contains("BASE.FDB")); // replaced, not added twice

    const IniFile again(path);
    EXPECT_EQ(again.readString("Database", "name"), "São Paulo.fdb");
    EXPECT_EQ(again.readString("iniservidor", "NomeArquivo"), "/dados/BASE.ini");
    EXPECT_EQ(again.readString("frmCadastroPessoas", "Left"), "20");
}

TEST(IniFile, EraseSectionRemovesOnlyThatSection) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "[Parametros]\nPath=/opt/\nPrograma=velmora\n[Outra]\nx=1\n");
    IniFile ini(path);
    // The lower-case name still erases [Parametros]. Writing Path afterwards recreates the section
    // with only that key, so Programa reads empty while [Outra] is untouched.
    ini.eraseSection("parametros");
    ini.writeString("Parametros", "Path", "/novo/");
    ASSERT_TRUE(ini.save());
    const IniFile again(path);
    EXPECT_EQ(again.readString("Parametros", "Programa"), "");
    EXPECT_EQ(again.readString("Parametros", "Path"), "/novo/");
    EXPECT_EQ(again.readString("Outra", "x"), "1");
}

TEST(IniFile, SaveIntoAMissingFolderFailsWithAReason) {
    QTemporaryDir dir;
    IniFile ini;
    // The load result is not checked here. The folder does not exist, so save must fail and leave
    // a non-empty reason.
    ini.load(QDir(dir.path()).filePath("sem-pasta/velmora.ini"));
    ini.writeString("IniServidor", "nomearquivo", "x");
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorString().isEmpty());
}

} // namespace
