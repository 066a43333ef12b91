#include "UpgradeColeta.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

const char* const kContadores[] = {"NO_ANTER_DIGITAL",   "NO_CONTA_DIGITAL",   "QT_DIGITAL",
                                   "NO_ANTER_ANALOGICO", "NO_CONTA_ANALOGICO", "QT_ANALOGICO",
                                   "QT_CONSIDERADA"};

const QStringList kLeitura = {"read", "read_committed", "rec_version", "nowait"};
const QStringList kEscrita = {"write", "read_committed", "rec_version", "nowait"};

// The reading counters still 32-bit (Firebird type 8), in one look at the catalogue.
QStringList contadoresInteiros(Connection& c) {
    Transaction t(c, kLeitura);
    Statement st(
        t, QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf join rdb$fields f "
                          "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = "
                          "'MOV_EQUIP_LEITURA' and f.rdb$field_type = 8"));
    st.execute();
    QStringList inteiros;
    while (st.fetch())
        inteiros << st.asString(0);
    QStringList contadores;
    for (const char* coluna : kContadores)
        if (inteiros.contains(QLatin1String(coluna)))
            contadores << QLatin1String(coluna);
    return contadores;
}

// The new origin column and the built-in profiles (the fixed rows of a new table) come from the
// schema script like every new column and table; only the type change needs a step of its own.
void contadoresBigint(Connection& c) {
    for (const QString& coluna : contadoresInteiros(c)) {
        Transaction t(c, kEscrita);
        executeImmediate(
            t, QStringLiteral("ALTER TABLE MOV_EQUIP_LEITURA ALTER COLUMN %1 TYPE BIGINT").arg(coluna));
        t.commit();
    }
}

} // namespace

void upgradeColeta(Connection& connection, QStringList* refused) {
    try {
        contadoresBigint(connection);
    } catch (const DatabaseError& e) {
        // Another workstation holds the table; the next start tries again.
        if (refused)
            *refused << e.message();
    }
}
