#include "EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace EmbeddedEngine {

namespace {

bool g_private = false;

#ifdef Q_OS_UNIX
// A folder this user alone may use: made 0700 when missing, narrowed when it is ours but wider,
// refused when it belongs to somebody else or is not a folder (a link planted in /tmp, say).
bool ownFolder(const QString& path, bool makeParents) {
    const QByteArray p = QFile::encodeName(path);
    if (makeParents)
        QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return ::access(p.constData(), R_OK | W_OK | X_OK) == 0;
}
#endif

} // namespace

QString privateLockFolder() {
#ifdef Q_OS_UNIX
    // The session's own runtime folder first (memory-backed, made for exactly this), then the
    // user's cache folder, then a folder of the user's own in /tmp.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString folder = QDir(runtime).filePath(QStringLiteral("velmora-firebird"));
        if (ownFolder(folder, false))
            return folder;
    }
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
        cache = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".cache"));
    if (!cache.isEmpty()) {
        const QString folder = QDir(cache).filePath(QStringLiteral("velmora/firebird-lock"));
        if (ownFolder(folder, true))
            return folder;
    }
    const QString tmp = QStringLiteral("/tmp/velmora-firebird-%1").arg(::geteuid());
    if (ownFolder(tmp, false))
        return tmp;
#endif
    return {};
}

QString usePrivateLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    const QString folder = privateLockFolder();
    if (folder.isEmpty())
        return {};
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    g_private = true;
    return folder;
}

bool privateLockFolderInUse() {
    return g_private;
}

bool isServerName(const QString& database) {
    static const QRegularExpression url(QStringLiteral("^(inet[46]?|wnet|xnet)://"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (url.match(database).hasMatch())
        return true;
    const qsizetype colon = database.indexOf(u':');
    if (colon <= 0)
        return false;
    const QString prefix = database.left(colon);
    if (prefix.size() == 1 && prefix[0].isLetter())
        return false; // a Windows drive
    if (prefix.contains(u'\\'))
        return false;
    if (prefix.contains(u'/')) {
        static const QRegularExpression hostPort(QStringLiteral("^[^/]+/[A-Za-z0-9_-]+$"));
        return hostPort.match(prefix).hasMatch();
    }
    return true;
}

bool Holder::isServer() const {
    static const QStringList servers{QStringLiteral("firebird"), QStringLiteral("fbserver"),
                                     QStringLiteral("fb_smp_server"), QStringLiteral("fb_inet_server"),
                                     QStringLiteral("fbguard")};
    return servers.contains(program);
}

std::optional<Holder> exclusiveHolder(const QString& file) {
#ifdef Q_OS_LINUX
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return std::nullopt;
    // The engine's lock on the file is a flock(); the kernel lists every one with its owner. It names
    // the file system's device, which stat() may not (btrfs subvolumes, overlays): the inode alone
    // is taken when no line names both.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString device = QStringLiteral("%1:%2:")
                               .arg(major(st.st_dev), 2, 16, QChar(u'0'))
                               .arg(minor(st.st_dev), 2, 16, QChar(u'0'));
    const QString inode = QStringLiteral(":%1").arg(qulonglong(st.st_ino));
    std::optional<Holder> exact, sameInode;
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).split(u' ', Qt::SkipEmptyParts);
        // "1: FLOCK ADVISORY WRITE 1234 fe:00:5678 0 EOF"; waiting requests carry "->" and own nothing.
        if (f.size() < 6 || f[1] != QLatin1String("FLOCK") || f[3] != QLatin1String("WRITE") ||
            !f[5].endsWith(inode))
            continue;
        Holder h;
        h.pid = f[4].toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(h.pid));
        if (comm.open(QIODevice::ReadOnly))
            h.program = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (f[5].compare(device + inode.mid(1), Qt::CaseInsensitive) == 0)
            exact = h;
        else if (!sameInode)
            sameInode = h;
    }
    return exact ? exact : sameInode;
#else
    Q_UNUSED(file)
    return std::nullopt;
#endif
}

bool holdsExclusively(const QString& file) {
#ifdef Q_OS_UNIX
    // Asked right after this process attached: a shared lock is refused exactly when the file is
    // locked exclusively, and nobody but this process can hold that lock now.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true; // cannot tell
    const bool exclusive = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also lets go of the shared lock, if it was had
    return exclusive;
#else
    Q_UNUSED(file)
    return true;
#endif
}

} // namespace EmbeddedEngine
