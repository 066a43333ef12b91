/*
 * Fetches the Firebird master, util and dispatcher interfaces once per process through
 * function-local statics, and turns a Firebird exception into a DatabaseError carrying the SQL
 * that failed.
 */
#include "FbApi.h"

namespace fbapi {

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

void rethrow(const Firebird::FbException& e, const QString& sql) {
    DatabaseError err = DatabaseError::fromStatus(e.getStatus()->getErrors());
    err.setSql(sql);
    throw err;
}

} // namespace fbapi
