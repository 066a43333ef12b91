/*
 * Builds DatabaseError from a Firebird status vector, gathering the interpreted message lines, the
 * gds codes in order, the SQLCODE and the SQLSTATE, and answers questions about those codes.
 * addNoWaitLockConflict rewrites an update-conflict error so that the lock-conflict code and its
 * text come first, in the code list as in the message.
 */
#include "DatabaseError.h"

#include <QStringList>
#include <algorithm>
#include <ibase.h>

DatabaseError::DatabaseError(const QString& message, int sqlCode, const QString& sqlState,
                             std::vector<long> gdsCodes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_sqlState(sqlState), m_gdsCodes(std::move(gdsCodes)) {}

bool DatabaseError::hasGdsCode(long code) const {
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
}

bool DatabaseError::isConcurrencyConflict() const {
    for (const long code : {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_unique_key_violation,
                            isc_no_dup, isc_lock_timeout})
        if (hasGdsCode(code))
            return true;
    return false;
}

DatabaseError DatabaseError::fromStatus(const intptr_t* status) {
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // fb_interpret formats one message per call and moves p past it, returning 0 once the vector
    // ends.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    std::vector<long> codes;
    // The value after each isc_arg_gds is a gds code; values of every other kind are stepped over.
    for (const ISC_STATUS* s = status; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_end)
            break;
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(*s));
        // isc_arg_cstring carries a length and a pointer; everything else one value.
        s += (kind == isc_arg_cstring) ? 2 : 1;
    }
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, status);
    return DatabaseError(lines.join(u'\n'), isc_sqlcode(status), QString::fromLatin1(state), std::move(codes));
}

void DatabaseError::addNoWaitLockConflict() {
    // Only an update conflict that lacks a lock conflict is changed, so a second call adds
    // nothing.
    if (!hasGdsCode(isc_update_conflict) || hasGdsCode(isc_lock_conflict))
        return;
    char buffer[256] = {};
    const ISC_STATUS vector[] = {isc_arg_gds, isc_lock_conflict, isc_arg_end};
    const ISC_STATUS* p = vector;
    fb_interpret(buffer, sizeof buffer, &p);
    m_message = QString::fromUtf8(buffer) + u'\n' + m_message;
    m_gdsCodes.insert(m_gdsCodes.begin(), isc_lock_conflict);
    // The base object is reassigned so that what() returns the new message as well.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(m_message.toStdString());
}
