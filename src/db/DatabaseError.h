#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

// An error reported by Firebird, with the server's own message text (the lines of the status
// vector joined by "\n"), the SQLCODE, the SQLSTATE and the gds codes in order.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString& message, int sqlCode = 0, const QString& sqlState = {},
                  std::vector<long> gdsCodes = {});

    const QString& message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    const QString& sqlState() const { return m_sqlState; }
    const std::vector<long>& gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(long code) const;
    // Another transaction got there first: a lock or update conflict, a deadlock, or a key that
    // another writer stored (or is storing) first.
    bool isConcurrencyConflict() const;
    // The statement that failed, kept apart from the message so that the message stays Firebird's.
    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql) { m_sql = sql; }

    // Firebird 3 reports a no-wait update conflict without the "lock conflict on no wait
    // transaction" line that earlier servers put first and that the error window looks for.
    void addNoWaitLockConflict();

    // Builds the error from a Firebird status vector (const ISC_STATUS*).
    static DatabaseError fromStatus(const intptr_t* status);

private:
    QString m_message;
    int m_sqlCode;
    QString m_sqlState;
    std::vector<long> m_gdsCodes;
    QString m_sql;
};
