/*
 * Turns what an administrator passes, whether a server connection string, a settings file or a
 * local database file, into login parameters, or throws SetupError with advice. params() picks the
 * form: a server name, a name ending in .ini, and otherwise a file. Settings files are followed at
 * most one hop, from a program settings file to the server settings file. Local files are checked
 * for a missing path, a closed folder, a holder in another process and file permissions before the
 * embedded engine sees them.
 */
#include "DatabaseLocation.h"

#include "DatabaseSetup.h"
#include "IniFile.h"
#include "SettingsChain.h"
#include "db/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DatabaseLocation {

namespace {

QString shown(const QString& path) {
    // Paths are shown with the platform's separators in every message.
    return QDir::toNativeSeparators(path);
}

// Where the administrator can open the same database through the server instead.
QString throughTheServer(const QString& file) {
    QString settings;
    const QString beside = SettingsChain::serverSettingsPathForDatabase(file);
    // The settings file is named only when it exists beside the database and names a server;
    // otherwise the message omits it.
    if (QFileInfo::exists(beside) && !SettingsChain::readServerSettings(beside).servidor.isEmpty())
        settings = QStringLiteral(" (%1)").arg(shown(beside));
    return QString::fromUtf8(
               "Abra o banco pelo servidor: passe localhost:%1 no lugar do arquivo (localhost/PORTA:%1 "
               "se o servidor não atende na porta 3050), com o usuário e a senha do banco em "
               "ISC_USER e ISC_PASSWORD, ou --settings com o arquivo de configuração do servidor que "
               "as estações leem%2.")
        .arg(file, settings);
}

ConnectionParams localFile(const QString& path) {
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    if (!info.isFile()) {
        // The server's folder is closed to the office's users: the file is there, but not for them.
        const QFileInfo folder(info.absolutePath());
        // A folder that exists but cannot be entered makes the file look missing; this case gets
        // the permission message instead of "no file".
        if (folder.isDir() && !folder.isExecutable())
            throw SetupError(QString::fromUtf8("Este usuário não pode entrar na pasta %1 (dono: %2). Se é o "
                                               "banco do servidor Firebird, ")
                                 .arg(shown(folder.absoluteFilePath()), folder.owner()) +
                             throughTheServer(file).replace(0, 1, QStringLiteral("a")));
        throw SetupError(QStringLiteral("There is no database file %1.").arg(shown(file)));
    }
    if (const auto holder = EmbeddedEngine::exclusiveHolder(file);
        holder && holder->pid != QCoreApplication::applicationPid()) {
        const QString who = holder->program.isEmpty() ? QStringLiteral("?") : holder->program;
        if (holder->isServer())
            throw SetupError(
                QString::fromUtf8("O banco %1 está aberto pelo servidor Firebird (%2, processo %3): "
                                  "enquanto o servidor estiver no ar, só ele pode abrir o arquivo. ")
                    .arg(shown(file), who)
                    .arg(holder->pid) +
                throughTheServer(file));
        throw SetupError(
            QString::fromUtf8("O banco %1 está aberto por outro programa (%2, processo %3): um banco "
                              "local é aberto por um programa de cada vez. Feche o outro programa e "
                              "tente de novo, ou ponha o banco num servidor Firebird para vários "
                              "programas ao mesmo tempo.")
                .arg(shown(file), who)
                .arg(holder->pid));
    }
    // A file the server created belongs to its user: whoever else opens it locally is refused by the
    // system before the engine can say anything useful.
    if (!info.isReadable() || !info.isWritable())
        throw SetupError(
            QString::fromUtf8("Este usuário não pode ler e gravar o arquivo %1 (dono: %2). Se é o "
                              "banco do servidor Firebird, ")
                .arg(shown(file), info.owner()) +
            throughTheServer(file).replace(0, 1, QStringLiteral("a")));
    ConnectionParams p;
    p.database = file;
    // Local files are opened as SYSDBA with no password; the embedded engine is given only the
    // path and user.
    p.user = QStringLiteral("SYSDBA");
    return p;
}

ConnectionParams server(ConnectionParams p, const QString& whence) {
    // Only a missing user defaults to SYSDBA; a missing password always throws, with whence naming
    // where the parameters came from.
    if (p.user.isEmpty())
        p.user = QStringLiteral("SYSDBA");
    if (p.password.isEmpty())
        throw SetupError(
            QStringLiteral("%1: no password for the database user %2. Set ISC_USER and ISC_PASSWORD, "
                           "or use --settings with the server settings file the workstations read.")
                .arg(whence, p.user));
    return p;
}

ConnectionParams settingsFile(const QString& path, int depth) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw SetupError(QStringLiteral("There is no settings file %1.").arg(shown(info.absoluteFilePath())));
    const IniFile ini(path);
    if (!ini.hasSection(QString::fromLatin1(SettingsChain::DatabaseSection))) {
        // A program settings file leads to the server settings file, as it does the desktop program.
        const QString next = SettingsChain::readServerSettingsPath(path);
        // Depth limits the chain to one hop. For example, a program settings file (depth 0) naming
        // another file without [Database] fails at depth 1 instead of following it further.
        if (next.isEmpty() || depth > 0)
            throw SetupError(
                QStringLiteral("%1 is no server settings file (section [Database]) and names none "
                               "([IniServidor] nomearquivo).")
                    .arg(shown(path)));
        return settingsFile(next, depth + 1);
    }
    const SettingsChain::ServerSettings s = SettingsChain::readServerSettings(path);
    if (s.name.isEmpty())
        throw SetupError(QStringLiteral("%1 names no database ([Database] name).").arg(shown(path)));
    // A server settings file without a server names a local database, which gets the same checks
    // as a file given directly.
    if (s.servidor.isEmpty())
        return localFile(s.databaseName());
    return server(s.connectionParams(), shown(path));
}

} // namespace

ConnectionParams params(const QString& database) {
    const QString db = database.trimmed();
    if (db.isEmpty())
        throw SetupError(QStringLiteral("No database given."));
    // A server name is tested before the .ini suffix, so a server path ending in .ini is still
    // treated as a server name.
    if (EmbeddedEngine::isServerName(db)) {
        ConnectionParams p;
        p.database = db;
        return server(p.applyEnvironment(), db);
    }
    if (db.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
        return settingsFile(db, 0);
    return localFile(db);
}

} // namespace DatabaseLocation
