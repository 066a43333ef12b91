#pragma once

#include <QString>

class Transaction;

// A savepoint around one unit of work inside a longer transaction: release() keeps what was done
// since; rollback(), or leaving the scope without release() (an exception), undoes it and the
// transaction goes on. A failing rollback is not reported: the error that led to it is the one that
// matters.
class Savepoint {
public:
    // `prefix` names it; a number makes the name unique within the process.
    Savepoint(Transaction& transaction, const QString& prefix);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    void rollback();

private:
    Transaction& m_transaction;
    QString m_name;
    bool m_open = true;
};
