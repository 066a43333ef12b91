/*
 * Runs SAVEPOINT, RELEASE SAVEPOINT and ROLLBACK TO SAVEPOINT as immediate statements in the held
 * transaction. m_open makes release and rollback take effect at most once, so the destructor does
 * nothing after release.
 */
#include "Savepoint.h"

#include "Statement.h"

Savepoint::Savepoint(Transaction& transaction, const QString& prefix) : m_transaction(transaction) {
    // Shared by every savepoint in the process: with prefix "imp", the first two get "imp_1" and
    // "imp_2".
    static int counter = 0;
    m_name = QStringLiteral("%1_%2").arg(prefix).arg(++counter);
    executeImmediate(m_transaction, QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint() {
    rollback();
}

void Savepoint::release() {
    if (!m_open)
        return;
    m_open = false;
    executeImmediate(m_transaction, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback() {
    if (!m_open)
        return;
    m_open = false;
    try {
        executeImmediate(m_transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    } catch (...) {
        // The error that led here is the one worth reporting.
    }
}
