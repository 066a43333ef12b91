/*
 * Wraps one Firebird ITransaction. Parameter words are checked when set and become a TPB only at
 * start, which handle() triggers on first use. Hard commit and rollback notify end listeners, then
 * clear the handle; the retaining variants keep it.
 */
#include "Transaction.h"

#include "Connection.h"
#include "FbApi.h"

#include <stdexcept>

using namespace Firebird;

namespace {

// Maps one word, case-insensitively and with or without the isc_tpb_ prefix, to its TPB tag; e.g.
// " ISC_TPB_NoWait " gives isc_tpb_nowait. An unknown word throws std::invalid_argument.
int tpbTag(const QString& word) {
    QString w = word.trimmed().toLower();
    if (w.startsWith(QLatin1String("isc_tpb_")))
        w = w.mid(8);
    static const std::map<QString, int> tags = {
        {"consistency", isc_tpb_consistency},
        {"concurrency", isc_tpb_concurrency},
        {"shared", isc_tpb_shared},
        {"protected", isc_tpb_protected},
        {"exclusive", isc_tpb_exclusive},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"autocommit", isc_tpb_autocommit},
        {"no_auto_undo", isc_tpb_no_auto_undo},
        {"ignore_limbo", isc_tpb_ignore_limbo},
        {"restart_requests", isc_tpb_restart_requests},
    };
    const auto it = tags.find(w);
    if (it == tags.end())
        throw std::invalid_argument("unknown transaction parameter: " + word.toStdString());
    return it->second;
}

} // namespace

Transaction::Transaction(Connection& connection, QStringList params) : m_connection(connection) {
    setParams(params);
}

Transaction::~Transaction() {
    if (!m_handle)
        return;
    // No end listeners here: whatever still uses the transaction is being torn down with it, and
    // fetching its remaining rows would only slow the shutdown.
    ITransaction* h = m_handle;
    // Cleared before the call, so the object counts as ended even if the rollback throws.
    m_handle = nullptr;
    try {
        fbapi::call([&](fbapi::Status* st) { h->rollback(st); });
    } catch (...) {
        // A failed rollback still frees the client-side handle, and the error is swallowed because
        // an exception leaving a destructor would end the program.
        h->release();
    }
}

void Transaction::setParams(const QStringList& params) {
    // Every word is validated first, so a list with a bad word leaves the previous parameters in
    // place.
    for (const QString& w : params)
        tpbTag(w);
    m_params = params;
}

QByteArray Transaction::buildTpb() const {
    return fbapi::call([&](fbapi::Status* st) {
        // Each word becomes one tag byte, in list order; the builder is disposed once its bytes
        // are copied out.
        IXpbBuilder* tpb = fbapi::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        for (const QString& w : m_params)
            tpb->insertTag(st, static_cast<unsigned char>(tpbTag(w)));
        QByteArray bytes(reinterpret_cast<const char*>(tpb->getBuffer(st)),
                         static_cast<int>(tpb->getBufferLength(st)));
        tpb->dispose();
        return bytes;
    });
}

void Transaction::start() {
    if (m_handle)
        throw DatabaseError(QStringLiteral("Transaction is already active"));
    // The TPB is built before the server is contacted, so a bad word fails without starting
    // anything.
    const QByteArray tpb = buildTpb();
    IAttachment* att = m_connection.attachment();
    m_handle = fbapi::call([&](fbapi::Status* st) {
        return att->startTransaction(st, static_cast<unsigned>(tpb.size()),
                                     reinterpret_cast<const unsigned char*>(tpb.constData()));
    });
}

ITransaction* Transaction::handle() {
    if (!m_handle)
        start();
    return m_handle;
}

void Transaction::notifyEnd() {
    // Copy: a listener may unregister itself.
    const auto listeners = m_listeners;
    for (const auto& [id, l] : listeners)
        l();
}

void Transaction::commit() {
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Transaction is not active"));
    // Listeners run before the commit, while the transaction still exists. If the commit throws,
    // the handle stays set.
    notifyEnd();
    fbapi::call([&](fbapi::Status* st) { m_handle->commit(st); });
    m_handle = nullptr;
}

void Transaction::rollback() {
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Transaction is not active"));
    notifyEnd();
    ITransaction* h = m_handle;
    m_handle = nullptr;
    try {
        fbapi::call([&](fbapi::Status* st) { h->rollback(st); });
    } catch (...) {
        // The server drops a transaction whose rollback failed with its attachment; keep the
        // object usable for a new start.
        h->release();
        throw;
    }
}

void Transaction::commitRetaining() {
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Transaction is not active"));
    // Keeps m_handle and skips the listeners, so the transaction stays active after this call.
    fbapi::call([&](fbapi::Status* st) { m_handle->commitRetaining(st); });
}

void Transaction::rollbackRetaining() {
    if (!m_handle)
        throw DatabaseError(QStringLiteral("Transaction is not active"));
    fbapi::call([&](fbapi::Status* st) { m_handle->rollbackRetaining(st); });
}

int Transaction::addEndListener(EndListener listener) {
    // Ids start at 1 and only grow, so a removed id is not handed out again.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

// An unknown id is ignored. Erasing during notifyEnd is fine because that loop iterates a copy.
void Transaction::removeEndListener(int id) { m_listeners.erase(id); }
