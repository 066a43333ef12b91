/*
 * Helpers for the version-check tests that write or read a whole file and set or read a file's
 * modification time. Writing or stamping throws std::runtime_error when it fails, and a failed
 * read gives an empty array. baseTime gives the fixed moment the tests start from.
 */
#pragma once

#include "shell/gui/VelmoraApplication.h"

#include "support/TestApplication.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    // A short write counts as a failure too, so a test never goes on with a truncated file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    // setFileTime needs an open handle; ReadWrite opens the existing file without truncating it,
    // so its content is kept.
    if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(when, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set the time of " + path.toStdString());
}

inline QDateTime modified(const QString& path) {
    return QFileInfo(path).lastModified();
}

// A fixed moment with milliseconds, so that "the same second" is not "the same instant".
inline QDateTime baseTime() {
    return QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 300));
}
