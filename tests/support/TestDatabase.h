#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "db/Connection.h"
#include "support/QtPrinters.h"

// A fresh embedded database for one test: a copy of a template built once per test program from
// the program's schema (or an empty database when asked). Deleted with the object.
class TestDatabase {
public:
    enum Kind { WithSchema, Empty };
    explicit TestDatabase(Kind kind = WithSchema);
    ~TestDatabase();

    QString path() const { return m_path; }
    ConnectionParams params() const;
    // Opened on first use.
    Connection& connection();

    // The loopback Firebird server started by ./test, as "127.0.0.1/port"; empty when none runs
    // (server tests then skip).
    static QString serverAddress();
    static ConnectionParams serverParams(const QString& databasePath);
    // A folder the loopback server may create databases in.
    static QString serverDirectory();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_connection;
};
