/*
 * Carries out the hand-over that replaces an installed program. The running client writes the
 * hand-over INI and starts the client updater. Each updater entry point reads its instructions,
 * either from that INI or from its command line, copies the newer program over the installed one
 * and starts it again. Program names pass through isBareFileName so they cannot name a path.
 * replaceAndRestart joins replaceProgram's retried whole-file copy to the injected StartProgram
 * callback. Error text goes through an optional QString pointer.
 */
#include "shell/UpdaterPrograms.h"

#include "data/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace UpdaterPrograms {

namespace {

// Pause before each retry. With DefaultAttempts of 30 there are 29 pauses, giving the old program
// about 29 seconds to release its file.
constexpr unsigned long RetryDelayMs = 1000;

// Lets every caller pass a null pointer when it does not want the error text.
void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// A file name from a settings file or a command line must not lead out of its folder.
bool isBareFileName(const QString& name) {
    // Example: "app.exe" passes, while "sub/app.exe", "a\b" and ".." are refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\');
}

// canonicalFilePath is empty for a missing file, so a missing source never matches. Two spellings
// of one existing file, such as through a symlink, compare equal.
bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// When the updater runs from the program's own folder, source and target are one file, so the copy
// is skipped and only the restart happens. A null start callback skips the restart.
bool replaceAndRestart(const QString& source, const QString& target, const QString& folder,
                       const StartProgram& start, int attempts, QString* error) {
    if (!sameFile(source, target) && !replaceProgram(source, target, attempts, error))
        return false;
    if (start && !start(target, {}, folder)) {
        setError(error, QStringLiteral("Não foi possível iniciar %1.").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

} // namespace

QString executableName(const QString& base) {
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString clientUpdaterPath(const QString& folder) {
    return QDir(folder).filePath(executableName(QStringLiteral("AtualizaVersaoCliente")));
}

QString handOverIniPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("AtualizaVersaoCliente.ini"));
}

// Compared in whole seconds because replaceProgram copies the source's time, and a file system
// that stores coarser times would otherwise keep the copy looking older.
bool serverCopyIsNewer(const QString& serverCopy, const QString& programFile) {
    const QFileInfo server(serverCopy);
    if (!server.exists())
        return false;
    return server.lastModified().toSecsSinceEpoch() >
           QFileInfo(programFile).lastModified().toSecsSinceEpoch();
}

bool startClientSelfUpdate(const QString& serverFolder, const QString& programFile, const StartProgram& start,
                           QString* error) {
    const QFileInfo program(programFile);
    const QString iniPath = handOverIniPath(serverFolder);
    QFile::remove(iniPath);
    IniFile ini;
    ini.load(iniPath);
    ini.writeString(QLatin1String(HandOverSection), QLatin1String(HandOverPathKey),
                    QDir::toNativeSeparators(program.absolutePath()) + QDir::separator());
    ini.writeString(QLatin1String(HandOverSection), QLatin1String(HandOverProgramKey), program.fileName());
    if (!ini.save()) {
        setError(error, ini.errorString());
        return false;
    }
    const QString updater = clientUpdaterPath(serverFolder);
    if (!start(updater, {}, serverFolder)) {
        setError(error,
                 QStringLiteral("Não foi possível iniciar %1.").arg(QDir::toNativeSeparators(updater)));
        return false;
    }
    return true;
}

// The source is read whole and closed before any write, so it is not held open during the retries.
bool replaceProgram(const QString& source, const QString& target, int attempts, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
        return false;
    }
    const QByteArray content = in.readAll();
    const QDateTime modified = QFileInfo(source).lastModified();
    // A program: whoever may read it may run it.
    QFile::Permissions permissions =
        in.permissions() | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeUser;
    // Execute bits follow read bits, e.g. rw-r--r-- becomes rwxr-xr-x.
    if (permissions & QFile::ReadGroup)
        permissions |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        permissions |= QFile::ExeOther;
    in.close();

    QString lastError;
    // At least one attempt is made even for zero or negative attempts.
    for (int attempt = 0; attempt < std::max(attempts, 1); ++attempt) {
        if (attempt > 0)
            QThread::msleep(RetryDelayMs);
        // QSaveFile replaces the target only on commit, so a failed attempt leaves the old program
        // whole. cancelWriting discards the partial write before the next try.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            lastError = out.errorString();
            continue;
        }
        if (out.write(content) != content.size() || !out.flush()) {
            lastError = out.errorString();
            out.cancelWriting();
            continue;
        }
        out.setPermissions(permissions);
        out.setFileTime(modified, QFileDevice::FileModificationTime);
        if (out.commit())
            return true;
        lastError = out.errorString();
    }
    setError(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), lastError));
    return false;
}

bool runAtualizaVersaoCliente(const QString& ownFolder, const StartProgram& start, int attempts,
                              QString* error) {
    const IniFile ini(handOverIniPath(ownFolder));
    const QString path = ini.readString(QLatin1String(HandOverSection), QLatin1String(HandOverPathKey));
    const QString program = ini.readString(QLatin1String(HandOverSection), QLatin1String(HandOverProgramKey));
    // Path only needs to be non-empty. The program must be a bare name because it is joined to
    // both folders.
    if (path.isEmpty() || !isBareFileName(program)) {
        setError(error, QStringLiteral("%1 não indica a pasta e o nome do programa.")
                            .arg(QDir::toNativeSeparators(handOverIniPath(ownFolder))));
        return false;
    }
    return replaceAndRestart(QDir(ownFolder).filePath(program), QDir(path).filePath(program), path, start,
                             attempts, error);
}

// Example: {"@F1","@MC:\Up§Dir","@EC:\App","@Amy","prog.exe"} joins into one line and gives
// program "my prog.exe", masterFolder "C:\Up Dir" and programFolder "C:\App".
std::optional<UpdaterArguments> parseUpdaterArguments(const QStringList& arguments) {
    // The program file name is passed unescaped and may hold spaces: it is everything after "@A".
    const QString line = arguments.join(u' ');
    // An @A at the very start leaves an empty head, so the folder checks below then fail.
    qsizetype at = line.startsWith(QStringLiteral("@A")) ? 0 : line.indexOf(QStringLiteral(" @A"));
    if (at < 0)
        return std::nullopt;
    const QString head = line.left(at);
    at += line.startsWith(QStringLiteral("@A")) ? 2 : 3;

    UpdaterArguments parsed;
    parsed.program = line.mid(at);
    const auto unescape = [](QString text) { return text.replace(QStringLiteral("§"), QStringLiteral(" ")); };
    // @F tokens are accepted whatever follows them. Any unknown token invalidates the whole line.
    // A repeated @M or @E keeps its last value.
    for (const QString& token : head.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(QStringLiteral("@M")))
            parsed.masterFolder = unescape(token.mid(2));
        else if (token.startsWith(QStringLiteral("@E")))
            parsed.programFolder = unescape(token.mid(2));
        else if (!token.startsWith(QStringLiteral("@F")))
            return std::nullopt;
    }
    if (parsed.masterFolder.isEmpty() || parsed.programFolder.isEmpty() || !isBareFileName(parsed.program))
        return std::nullopt;
    return parsed;
}

// The copy goes from the master folder to the program folder, and the program restarts with the
// program folder as its working folder.
bool runVelmoraAtualizador(const QStringList& arguments, const StartProgram& start, int attempts,
                           QString* error) {
    const auto parsed = parseUpdaterArguments(arguments);
    if (!parsed) {
        setError(error, QStringLiteral("Uso: VelmoraAtualizador @F1 @M<pasta de atualização> "
                                       "@E<pasta do programa> @A<programa>"));
        return false;
    }
    return replaceAndRestart(QDir(parsed->masterFolder).filePath(parsed->program),
                             QDir(parsed->programFolder).filePath(parsed->program), parsed->programFolder,
                             start, attempts, error);
}

} // namespace UpdaterPrograms
