/*
 * Gives each test its own copy of a template database. templatePath builds each Kind's template
 * only on its first request, in a temporary folder that lasts until the program ends, and the
 * constructor copies that file into the object's own folder. The connection opens on first use and
 * is released in the destructor. The server helpers read the loopback server's address, folder and
 * password from environment variables.
 */
#include "TestDatabase.h"

#include "data/SchemaBuilder.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <mutex>
#include <stdexcept>

namespace {

ConnectionParams embeddedParams(const QString& path) {
    ConnectionParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    return p;
}

// Built once per test program; removed when the program ends.
QString templatePath(TestDatabase::Kind kind) {
    static QTemporaryDir dir;
    // There is one flag and one path per Kind, with 0 for WithSchema and 1 for Empty, so each
    // template is built at most once and later callers wait for it.
    static std::once_flag once[2];
    static QString paths[2];
    const int k = kind == TestDatabase::WithSchema ? 0 : 1;
    std::call_once(once[k], [&] {
        paths[k] = dir.filePath(k == 0 ? QStringLiteral("template-schema.fdb") : QStringLiteral("template-empty.fdb"));
        if (k == 0) {
            createDatabaseWithSchema(embeddedParams(paths[k]), false);
        } else {
            Connection c(embeddedParams(paths[k]));
            c.create(8192, false);
            c.close();
        }
    });
    return paths[k];
}

} // namespace

TestDatabase::TestDatabase(Kind kind) {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    // QFile::copy does not overwrite an existing file, but m_dir is new for every object, so
    // test.fdb is never already there.
    if (!QFile::copy(templatePath(kind), m_path))
        throw std::runtime_error("cannot copy the template database");
    // The copy is made owner read-write, whatever the template's permissions were.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

// The connection is released before m_dir is destroyed and removes the file it has open.
TestDatabase::~TestDatabase() { m_connection.reset(); }

ConnectionParams TestDatabase::params() const { return embeddedParams(m_path); }

Connection& TestDatabase::connection() {
    if (!m_connection) {
        m_connection = std::make_unique<Connection>(params());
        m_connection->open();
    }
    return *m_connection;
}

QString TestDatabase::serverAddress() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_TEST_SERVER"));
}

QString TestDatabase::serverDirectory() {
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_TEST_SERVER_DIR"));
}

ConnectionParams TestDatabase::serverParams(const QString& databasePath) {
    ConnectionParams p;
    p.database = serverAddress() + u':' + databasePath;
    p.user = QStringLiteral("SYSDBA");
    p.password = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_TEST_SERVER_PASSWORD"));
    return p;
}
