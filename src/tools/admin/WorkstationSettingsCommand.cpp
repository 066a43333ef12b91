// workstation-settings: points this workstation's program settings file at the server settings file.

#include "AdminCommand.h"
#include "data/DatabaseLocation.h"
#include "data/SettingsChain.h"
#include "db/DatabaseError.h"
#include "framework/VelmoraError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The value is trimmed first, so an option given only as blanks counts as missing and is a usage
// error, not a file error.
int workstationSettings(const AdminArgs& args) {
    const QString given = args.value(QStringLiteral("server-settings")).trimmed();
    if (given.isEmpty())
        throw UsageError(QStringLiteral("--server-settings takes the server settings file."));
    const QFileInfo file(given);
    // path is absolute and in native separators; it is both what every message names and what goes
    // into the program INI, so a relative argument is resolved against the current folder now, not
    // when the desktop program starts.
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.isFile())
        throw VelmoraError(
            QStringLiteral("There is no file %1: give the server settings file as this workstation "
                           "reaches it (on the shared folder).")
                .arg(path));
    // Opening for reading checks this user's permission, which isFile alone does not; the
    // temporary QFile closes the file again at once.
    if (!QFile(file.absoluteFilePath()).open(QIODevice::ReadOnly))
        throw VelmoraError(
            QStringLiteral("This user cannot read %1: the server settings file must be readable by "
                           "the office's users (its group, see server-settings --group).")
                .arg(path));
    const SettingsChain::ServerSettings server = SettingsChain::readServerSettings(file.absoluteFilePath());
    // A readable file without a [Database] name is refused before the program INI is touched.
    if (server.name.isEmpty())
        throw VelmoraError(
            QStringLiteral("%1 is no server settings file: it names no database ([Database] name).")
                .arg(path));

    // Without --program-dir the INI goes beside the running executable.
    const QString programDir = args.isSet(QStringLiteral("program-dir"))
                                   ? args.value(QStringLiteral("program-dir"))
                                   : QCoreApplication::applicationDirPath();
    if (!QFileInfo(programDir).isDir())
        throw VelmoraError(QStringLiteral("The program folder %1 does not exist.").arg(programDir));
    const QString programIni =
        SettingsChain::programIniPath(QDir(programDir).filePath(QStringLiteral("velmora")));
    // The INI's folder is created if needed; if that fails, it shows up as the write error below.
    QDir().mkpath(QFileInfo(programIni).absolutePath());
    QString error;
    if (!SettingsChain::writeServerSettingsPath(programIni, path, &error))
        throw VelmoraError(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(programIni), error));

    QTextStream& out = args.out();
    out << "Wrote " << QDir::toNativeSeparators(programIni) << ": [" << SettingsChain::ProgramSection << "] "
        << SettingsChain::ServerFileKey << '=' << path << '\n';
    // What the desktop program will meet at its next start.
    try {
        // The connection test only reports: both error kinds are caught and printed, the INI stays
        // written, and the command still returns ExitOk.
        Connection c(DatabaseLocation::params(file.absoluteFilePath()));
        c.open();
        c.close();
        out << "The database " << server.databaseName() << " answered.\n";
    } catch (const VelmoraError& e) {
        out << "The database " << server.databaseName() << " did not answer: " << e.message() << '\n';
    } catch (const DatabaseError& e) {
        out << "The database " << server.databaseName() << " did not answer: " << e.message() << '\n';
    }
    return ExitOk;
}
