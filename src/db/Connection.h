#pragma once

#include <QString>
#include <QStringList>

namespace Firebird {
class IAttachment;
}

// Where a database is and how to log in. `database` is a bare local path (the embedded engine
// opens it) or "host:path" / "host/port:path" for a Firebird server.
struct ConnectionParams {
    QString database;
    QString user;
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8");
    int dialect = 3;

    // Firebird's own ISC_USER and ISC_PASSWORD, when set, override what the settings gave.
    ConnectionParams& applyEnvironment();
};

// The database name from the three values of the server settings file: servidor + ":" + path +
// name, or path + name when servidor is empty. Nothing goes between path and name.
QString connectionString(const QString& servidor, const QString& path, const QString& name);

class Connection {
public:
    explicit Connection(ConnectionParams params = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionParams& params() const { return m_params; }
    void setParams(const ConnectionParams& params);
    QString databaseName() const { return m_params.database; }

    void open();
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // Creates a new database file (UTF8, dialect 3) and leaves this connection open on it.
    // Forced writes off is for throw-away databases (tests) only.
    void create(int pageSize = 8192, bool forcedWrites = true);
    // Drops the open database: the file is deleted.
    void drop();

    // For src/db only.
    Firebird::IAttachment* attachment() const;

private:
    QByteArray buildDpb(bool forCreate, int pageSize, bool forcedWrites = true) const;

    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
};
