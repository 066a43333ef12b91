/*
 * Opens, creates, closes and drops one Firebird attachment described by ConnectionParams, and
 * builds the database parameter buffer that open and create send. Both attach through the provider
 * and then check, for a local file under a private lock folder, that the engine holds the file
 * exclusively; when it does not, the connection is closed again and DatabaseError is thrown. The
 * attachment pointer is the only state besides the parameters: null means closed, and the
 * parameters may change only while it is null.
 */
#include "Connection.h"

#include "EmbeddedEngine.h"
#include "FbApi.h"

#include <QProcessEnvironment>

using namespace Firebird;

namespace {

constexpr int ConnectTimeoutSeconds = 15;

// With a lock folder of its own, only the engine's exclusive lock on the file keeps a second program
// (another user's, or one run with another folder) from writing the same database at the same time.
// An engine set up to share files (ServerMode other than Super) takes no such lock: refuse it.
void requireExclusiveFile(Connection& c) {
    const QString file = c.params().database;
    if (!EmbeddedEngine::privateLockFolderInUse() || EmbeddedEngine::isServerName(file) ||
        EmbeddedEngine::holdsExclusively(file))
        return;
    // Closing before the throw leaves the caller with a closed connection, not one attached
    // without the lock.
    c.close();
    throw DatabaseError(
        QString::fromUtf8("O motor embutido abriu %1 sem a trava exclusiva do arquivo (o ServerMode do "
                          "firebird.conf não é Super): outro programa poderia gravar o mesmo banco ao mesmo "
                          "tempo. Volte o ServerMode a Super, ou use o banco por um servidor Firebird.")
            .arg(file));
}

} // namespace

ConnectionParams& ConnectionParams::applyEnvironment() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty variable counts as unset, so a blank ISC_USER or ISC_PASSWORD keeps the value from
    // the settings.
    if (const QString u = env.value(QStringLiteral("ISC_USER")); !u.isEmpty())
        user = u;
    if (const QString p = env.value(QStringLiteral("ISC_PASSWORD")); !p.isEmpty())
        password = p;
    return *this;
}

QString connectionString(const QString& servidor, const QString& path, const QString& name) {
    // Servidor "srv", path "/data/" and name "x.fdb" give "srv:/data/x.fdb"; with no servidor,
    // "/data/x.fdb".
    return servidor.isEmpty() ? path + name : servidor + u':' + path + name;
}

Connection::Connection(ConnectionParams params) : m_params(std::move(params)) {}

Connection::~Connection() {
    try {
        close();
    } catch (...) {
        // A connection that cannot detach cleanly is dropped by the server anyway.
    }
}

void Connection::setParams(const ConnectionParams& params) {
    // Refused while open, because the parameters are only read when attaching.
    if (isOpen())
        throw DatabaseError(QStringLiteral("Cannot change the parameters of an open connection"));
    m_params = params;
}

QByteArray Connection::buildDpb(bool forCreate, int pageSize, bool forcedWrites) const {
    return fbapi::call([&](fbapi::Status* st) {
        IXpbBuilder* dpb = fbapi::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        const QByteArray user = m_params.user.toUtf8();
        const QByteArray password = m_params.password.toUtf8();
        const QByteArray charset = m_params.charset.toUtf8();
        const QByteArray role = m_params.role.toUtf8();
        // An empty user, password or role is left out of the buffer; the charset and dialect are
        // always sent.
        if (!user.isEmpty())
            dpb->insertString(st, isc_dpb_user_name, user.constData());
        if (!password.isEmpty())
            dpb->insertString(st, isc_dpb_password, password.constData());
        if (!role.isEmpty())
            dpb->insertString(st, isc_dpb_sql_role_name, role.constData());
        dpb->insertString(st, isc_dpb_lc_ctype, charset.constData());
        dpb->insertInt(st, isc_dpb_sql_dialect, m_params.dialect);
        // Tells the engine the database name is UTF-8, as open() and create() encode it with
        // toUtf8().
        dpb->insertTag(st, isc_dpb_utf8_filename);
        // A server that does not answer is given up on instead of holding the start-up for minutes.
        dpb->insertInt(st, isc_dpb_connect_timeout, ConnectTimeoutSeconds);
        // Page size, default character set and forced writes only take effect when the file is
        // created.
        if (forCreate) {
            dpb->insertInt(st, isc_dpb_page_size, pageSize);
            dpb->insertString(st, isc_dpb_set_db_charset, charset.constData());
            dpb->insertInt(st, isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        // The buffer is copied out before dispose() frees the builder that owns it.
        QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(st)),
                         static_cast<int>(dpb->getBufferLength(st)));
        dpb->dispose();
        return bytes;
    });
}

void Connection::open() {
    // Opening an open connection does nothing, while create() throws instead.
    if (isOpen())
        return;
    // The page size is ignored when forCreate is false, so 0 is passed.
    const QByteArray dpb = buildDpb(false, 0);
    const QByteArray name = m_params.database.toUtf8();
    m_attachment = fbapi::call([&](fbapi::Status* st) {
        return fbapi::provider()->attachDatabase(st, name.constData(), static_cast<unsigned>(dpb.size()),
                                                 reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
    // May close the new attachment again and throw.
    requireExclusiveFile(*this);
}

void Connection::create(int pageSize, bool forcedWrites) {
    if (isOpen())
        throw DatabaseError(QStringLiteral("Connection already open"));
    const QByteArray dpb = buildDpb(true, pageSize, forcedWrites);
    const QByteArray name = m_params.database.toUtf8();
    m_attachment = fbapi::call([&](fbapi::Status* st) {
        return fbapi::provider()->createDatabase(st, name.constData(), static_cast<unsigned>(dpb.size()),
                                                 reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
    requireExclusiveFile(*this);
}

void Connection::close() {
    if (!m_attachment)
        return;
    // The member is cleared before detaching, so even a failed detach leaves the connection
    // closed; the interface is then released and the error rethrown.
    IAttachment* a = m_attachment;
    m_attachment = nullptr;
    try {
        fbapi::call([&](fbapi::Status* st) { a->detach(st); });
    } catch (...) {
        a->release();
        throw;
    }
}

void Connection::drop() {
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Connection not open"));
    IAttachment* a = m_attachment;
    // The member is cleared only after the drop succeeds; if the call throws, the connection stays
    // open on the database.
    fbapi::call([&](fbapi::Status* st) { a->dropDatabase(st); });
    m_attachment = nullptr;
}

IAttachment* Connection::attachment() const {
    // Throws instead of returning null, so callers need no check of their own.
    if (!m_attachment)
        throw DatabaseError(QStringLiteral("Database not connected"));
    return m_attachment;
}
