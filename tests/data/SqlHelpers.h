#pragma once

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QVariant>

// Small conveniences for the database tests of this folder.

// The first column of the first row (null when there is none).
inline QVariant scalar(Connection& c, const QString& sql) {
    Transaction tr(c);
    Statement st(tr, sql);
    st.execute();
    const QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    tr.commit();
    return v;
}

// Runs and commits the statements; returns the database's message of the first one refused
// (empty when all went through).
inline QString runSql(Connection& c, const QStringList& statements) {
    Transaction tr(c);
    try {
        for (const QString& sql : statements)
            executeImmediate(tr, sql);
        tr.commit();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    return {};
}
