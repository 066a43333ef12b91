/*
 * Reads and writes the two INI files that lead to the database, builds connection parameters from
 * the second, and composes the message shown when connecting fails. The program INI's path comes
 * from the program file. Its key names the server settings file, whose Database section fills
 * ServerSettings. Writes first load the file, change only their own keys and save it, so other
 * sections survive; when loading fails, nothing is written.
 */
#include "SettingsChain.h"

#include "IniFile.h"
#include "framework/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace SettingsChain {

namespace {

// The section and key constants are Latin-1 character arrays.
QString sectionKey(const char* text) {
    return QString::fromLatin1(text);
}

bool saveIni(IniFile& ini, QString* error) {
    if (ini.save())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

} // namespace

QString programIniPath(const QString& programFilePath) {
    const QFileInfo fi(programFilePath);
    // The settings folder is chosen from the program's absolute folder; completeBaseName drops
    // only the last suffix.
    return QDir(ProgramFolders::settingsFolder(fi.absolutePath()))
        .filePath(fi.completeBaseName() + QStringLiteral(".ini"));
}

QString programIniPath() {
    return programIniPath(QCoreApplication::applicationFilePath());
}

QString readServerSettingsPath(const QString& programIni) {
    return IniFile(programIni).readString(sectionKey(ProgramSection), sectionKey(ServerFileKey));
}

bool writeServerSettingsPath(const QString& programIni, const QString& serverSettingsPath, QString* error) {
    IniFile ini;
    // On a failed load, the function returns before writing, so the file is never replaced by one
    // holding only this key.
    if (!ini.load(programIni)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    ini.writeString(sectionKey(ProgramSection), sectionKey(ServerFileKey), serverSettingsPath);
    return saveIni(ini, error);
}

QString readCalculatorPath(const QString& programIni) {
    return IniFile(programIni).readString(sectionKey(ApplicationsSection), sectionKey(CalculatorKey));
}

QString serverSettingsPathForDatabase(const QString& databaseFile) {
    // Works on the text so that a path written for the server (C:\Dados\BASE.fdb) keeps its form.
    const qsizetype folderEnd = std::max(databaseFile.lastIndexOf(u'/'), databaseFile.lastIndexOf(u'\\'));
    const qsizetype dot = databaseFile.lastIndexOf(u'.');
    const QString base = dot > folderEnd ? databaseFile.left(dot) : databaseFile;
    return base + QStringLiteral(".ini");
}

QString ServerSettings::databaseName() const {
    return connectionString(servidor, path, name);
}

ConnectionParams ServerSettings::connectionParams() const {
    ConnectionParams p;
    p.database = databaseName();
    // An empty user becomes SYSDBA. applyEnvironment runs afterwards, so the environment can still
    // override both user and password.
    p.user = usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario;
    p.password = senha;
    p.applyEnvironment();
    return p;
}

ServerSettings readServerSettings(const QString& serverSettingsPath) {
    const IniFile ini(serverSettingsPath);
    const QString s = sectionKey(DatabaseSection);
    ServerSettings out;
    out.servidor = ini.readString(s, QStringLiteral("servidor"));
    out.path = ini.readString(s, QStringLiteral("path"));
    out.name = ini.readString(s, QStringLiteral("name"));
    out.usuario = ini.readString(s, QStringLiteral("usuario"));
    out.senha = ini.readString(s, QStringLiteral("senha"));
    return out;
}

QString connectionFailureMessage(const QString& serverSettingsPath, const QString& reason) {
    QString text = QStringLiteral("Dados do arquivo de inicialização incorreto ou servidor inativo...");
    // Without a settings path, only the generic first line is returned.
    if (serverSettingsPath.isEmpty())
        return text;
    text += QStringLiteral("\n\nArquivo de inicialização: ") + QDir::toNativeSeparators(serverSettingsPath);
    // A missing file is reported as the reason, and the file is not read.
    if (!QFileInfo::exists(serverSettingsPath))
        return text + QStringLiteral("\nMotivo: o arquivo não existe.");
    const ServerSettings s = readServerSettings(serverSettingsPath);
    text += QStringLiteral("\nServidor: ") +
            (s.servidor.isEmpty() ? QStringLiteral("nenhum (banco local, motor embutido)") : s.servidor);
    // Path and name are joined as stored, so the path must already end in a separator to read
    // correctly.
    text += QStringLiteral("\nBanco de dados: ") + s.path + s.name;
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\nMotivo: ") + reason.trimmed();
    return text;
}

bool writeServerSettings(const QString& serverSettingsPath, const ServerSettings& settings, QString* error,
                         const QString& group) {
    IniFile ini;
    if (!ini.load(serverSettingsPath)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    const QString s = sectionKey(DatabaseSection);
    ini.writeString(s, QStringLiteral("servidor"), settings.servidor);
    ini.writeString(s, QStringLiteral("path"), settings.path);
    ini.writeString(s, QStringLiteral("name"), settings.name);
    ini.writeString(s, QStringLiteral("usuario"), settings.usuario);
    ini.writeString(s, QStringLiteral("senha"), settings.senha);
    // saveRestricted limits who may read the file, as the header describes; its error text is
    // returned on failure.
    if (ini.saveRestricted(group))
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

} // namespace SettingsChain
