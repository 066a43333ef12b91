#pragma once

#include <QStringList>
#include <functional>
#include <map>

namespace Firebird {
class ITransaction;
}
class Connection;

// A transaction described by IBX-style parameter words ("read_committed", "rec_version", "nowait",
// "read", "write", "wait", "concurrency", "consistency", ...). It starts on first use; the
// destructor rolls back when still active.
class Transaction {
public:
    static QStringList defaultParams() { return {"read_committed", "rec_version", "nowait"}; }

    explicit Transaction(Connection& connection, QStringList params = defaultParams());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const { return m_connection; }
    const QStringList& params() const { return m_params; }
    // Unknown words are refused with std::invalid_argument.
    void setParams(const QStringList& params);

    void start();
    bool inTransaction() const { return m_handle != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // Hard commit and rollback end every open cursor of the transaction: listeners are told just
    // before, so that statements and datasets can drop their cursors first.
    using EndListener = std::function<void()>;
    int addEndListener(EndListener listener);
    void removeEndListener(int id);

    // For src/db: the live handle, started when needed.
    Firebird::ITransaction* handle();

private:
    QByteArray buildTpb() const;
    void notifyEnd();

    Connection& m_connection;
    QStringList m_params;
    Firebird::ITransaction* m_handle = nullptr;
    std::map<int, EndListener> m_listeners;
    int m_nextListener = 1;
};
