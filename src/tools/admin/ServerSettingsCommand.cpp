// server-settings: the server settings file that leads the workstations to a database on a server.

#include "AdminCommand.h"
#include "PasswordPrompt.h"
#include "data/SettingsChain.h"
#include "framework/VelmoraError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The variable that newPassword reads for the database user's password before it falls back to a
// prompt.
const char kPasswordVariable[] = "VELMORA_DB_PASSWORD";

// Firebird accepts a Windows or a Unix folder; the separator that closes it follows the folder's own.
QString withClosingSeparator(const QString& folder) {
    // A folder that already ends in either separator is kept as it is.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // A backslash is used when the folder contains one or starts with a drive letter, otherwise a
    // slash. So "D:/dados" becomes "D:/dados\", "C:\Dados" becomes "C:\Dados\", and "/srv/db"
    // becomes "/srv/db/".
    return folder + (folder.contains(u'\\') || drive.match(folder).hasMatch() ? u'\\' : u'/');
}

} // namespace

// Checks every option and the output folder first, then asks for the password, so a bad option
// fails before any prompt. It then writes the file and prints what it wrote, without the password.
int serverSettings(const AdminArgs& args) {
    // Whitespace, a slash or a colon rejects the host, so "db:3050" has to be given as --host db
    // --port 3050.
    static const QRegularExpression badHost(QStringLiteral("[\\s/:]"));
    SettingsChain::ServerSettings settings;
    const QString host = args.value(QStringLiteral("host")).trimmed();
    if (host.isEmpty() || host.contains(badHost))
        throw UsageError(
            QStringLiteral("--host takes the server's host name alone (the port goes in --port)."));
    settings.servidor = host;
    if (args.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const int port = args.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw UsageError(QStringLiteral("--port takes a number from 1 to 65535."));
        // The port is appended after a slash: --host db --port 3050 gives servidor "db/3050".
        settings.servidor += u'/' + QString::number(port);
    }
    const QString folder = args.value(QStringLiteral("path")).trimmed();
    if (folder.isEmpty())
        throw UsageError(QStringLiteral("--path takes the database's folder."));
    settings.path = withClosingSeparator(folder);
    settings.name = args.value(QStringLiteral("name")).trimmed();
    // The name must be a bare file name; a folder belongs in --path.
    if (settings.name.isEmpty() || settings.name.contains(u'/') || settings.name.contains(u'\\'))
        throw UsageError(QStringLiteral("--name takes the database's file name, without a folder."));
    settings.usuario = args.value(QStringLiteral("user")).trimmed();
    if (settings.usuario.isEmpty())
        throw UsageError(QStringLiteral("--user takes the database user."));

    QString output = args.value(QStringLiteral("output"));
    // Without --output, the file goes beside the database, so the database's folder has to exist
    // on this machine.
    if (output.isEmpty()) {
        if (!QFileInfo(settings.path).isDir())
            throw VelmoraError(
                QStringLiteral("The folder %1 does not exist on this machine: run server-settings on "
                               "the database server, or give --output INI with the file the "
                               "workstations read.")
                    .arg(settings.path));
        output = SettingsChain::serverSettingsPathForDatabase(settings.path + settings.name);
        // A settings file with the same file name as the database is refused, for example --name
        // velmora.ini.
        if (QFileInfo(output).fileName() == settings.name)
            throw UsageError(
                QStringLiteral("--name must not have the extension of the settings file (.ini)."));
    }
    const QFileInfo target(output);
    // An explicit --output is checked the same way: its folder must already exist.
    if (!target.absoluteDir().exists())
        throw VelmoraError(QStringLiteral("The folder %1 does not exist.")
                               .arg(QDir::toNativeSeparators(target.absolutePath())));

    settings.senha = PasswordPrompt::newPassword(
        kPasswordVariable, QStringLiteral("the database user %1").arg(settings.usuario));
    QString error;
    // The trimmed --group value is passed through, and on failure the error text filled in by
    // writeServerSettings becomes the message.
    if (!SettingsChain::writeServerSettings(target.absoluteFilePath(), settings, &error,
                                            args.value(QStringLiteral("group")).trimmed()))
        throw VelmoraError(QStringLiteral("Cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(target.absoluteFilePath()), error));

    const QString written = QDir::toNativeSeparators(target.absoluteFilePath());
    QTextStream& out = args.out();
    // The summary repeats the keys that were written, except that the password is replaced by a
    // note, followed by the workstation step.
    out << "Wrote " << written << ":\n"
        << "  [" << SettingsChain::DatabaseSection << "]\n"
        << "  servidor=" << settings.servidor << '\n'
        << "  path=" << settings.path << '\n'
        << "  name=" << settings.name << '\n'
        << "  usuario=" << settings.usuario << '\n'
        << "  senha=(the password given, not shown here)\n"
        << "The workstations connect to " << settings.databaseName() << ".\n\n"
        << "On each workstation, as each of its users, run\n"
        << "  velmora-admin workstation-settings --server-settings PATH\n"
        << "with PATH the path of this file as that workstation reaches it, on the shared folder. It\n"
        << "writes the program's settings file (velmora.ini beside the program, or\n"
        << "~/.config/velmora/velmora.ini for the installed package):\n"
        << "  [" << SettingsChain::ProgramSection << "]\n"
        << "  " << SettingsChain::ServerFileKey << '=' << written << '\n';
    return ExitOk;
}
