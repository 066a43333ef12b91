/*
 * Puts IniFile's interface over SimpleIni, whose document lives in the Impl object behind `d`.
 * load fills the in-memory document, and the read, write and erase methods act on it alone. save
 * and saveRestricted format the whole document and replace the file through QSaveFile. m_path is
 * set by load and used by every later save, and m_error is cleared at the start of load and write
 * and filled on failure.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <unistd.h>
#endif

// UTF-8 passes through untouched; the packaged header lacks the generic converter.
#define SI_NO_CONVERSION
// Debian ships the template bodies behind this switch: compiled here, in one place.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

struct IniFile::Impl {
    // Case-insensitive sections and keys, one value per key, UTF-8.
    CSimpleIniA ini{true, false, false};
    // Writes key=value with no spaces around the equals sign.
    Impl() { ini.SetSpaces(false); }
};

IniFile::IniFile() : d(std::make_unique<Impl>()) {}

IniFile::IniFile(const QString& path) : IniFile() {
    load(path);
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::load(const QString& path) {
    // Path and error are set and the document is emptied first, so a failed load leaves an empty
    // document that still saves to `path`.
    m_path = path;
    m_error.clear();
    d->ini.Reset();
    QFile f(path);
    // A missing file is not an error: the document stays empty and a later save creates the file.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    const QByteArray data = f.readAll();
    if (d->ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        m_error = QStringLiteral("cannot read %1").arg(path);
        d->ini.Reset();
        return false;
    }
    return true;
}

QString IniFile::readString(const QString& section, const QString& key) const {
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    // Missing sections or keys read as empty. Quotes come off only when both ends carry the same
    // mark, so "abc" reads abc, while 'abc" or a lone quote stays as written.
    QString value = QString::fromUtf8(d->ini.GetValue(s.constData(), k.constData(), ""));
    // As the platform's reader does: a value written between quotes comes back without them.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = value.toUtf8();
    d->ini.SetValue(s.constData(), k.constData(), v.constData());
}

void IniFile::eraseSection(const QString& section) {
    const QByteArray s = section.toUtf8();
    // A null key removes the section together with all its keys.
    d->ini.Delete(s.constData(), nullptr);
}

bool IniFile::hasSection(const QString& section) const {
    const QByteArray s = section.toUtf8();
    return d->ini.GetSection(s.constData()) != nullptr;
}

bool IniFile::save() {
    return write(false, {});
}

bool IniFile::saveRestricted(const QString& group) {
    return write(true, group);
}

bool IniFile::write(bool restricted, const QString& group) {
    m_error.clear();
    std::string text;
    // Formatting happens before the file is opened, so a failure here leaves the file on disk
    // untouched.
    if (d->ini.Save(text) < 0) {
        m_error = QStringLiteral("cannot format %1").arg(m_path);
        return false;
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = f.errorString();
        return false;
    }
    // The temporary file gets its mode before it is written and renamed: the secret is never
    // readable by others, not even for a moment.
    if (restricted) {
        QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!group.isEmpty()) {
#ifdef Q_OS_UNIX
            // Unix only: the group must exist. Returning before commit lets QSaveFile drop its
            // temporary file, which leaves the old file in place.
            const struct group* g = ::getgrnam(group.toLocal8Bit().constData());
            if (!g) {
                m_error = QStringLiteral("there is no group %1").arg(group);
                return false;
            }
            // uid_t(-1) keeps the owner and changes only the group, on the open temporary file.
            if (::fchown(f.handle(), uid_t(-1), g->gr_gid) != 0) {
                m_error = QStringLiteral("cannot give the file to the group %1: %2")
                              .arg(group, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
#endif
            mode |= QFileDevice::ReadGroup;
        }
        if (!f.setPermissions(mode)) {
            m_error = f.errorString();
            return false;
        }
    }
    f.write(text.data(), static_cast<qint64>(text.size()));
    // The temporary file replaces the old one here, and a write error surfaces here as well.
    if (!f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}
