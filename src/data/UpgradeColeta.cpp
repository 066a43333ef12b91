#include "UpgradeColeta.h"

#include "SchemaBuilder.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const char* const kContadores[] = {"NO_ANTER_DIGITAL",   "NO_CONTA_DIGITAL",   "QT_DIGITAL",
                                   "NO_ANTER_ANALOGICO", "NO_CONTA_ANALOGICO", "QT_ANALOGICO",
                                   "QT_CONSIDERADA"};

const QStringList kLeitura = {"read", "read_committed", "rec_version", "nowait"};
const QStringList kEscrita = {"write", "read_committed", "rec_version", "nowait"};

// The column's Firebird type code (8 integer, 16 bigint); 0 when the column is missing.
int tipoColuna(Connection& c, const char* tabela, const char* coluna) {
    Transaction t(c, kLeitura);
    Statement st(t, QStringLiteral("select f.rdb$field_type from rdb$relation_fields rf join rdb$fields f on "
                                   "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :t "
                                   "and rf.rdb$field_name = :c"));
    st.setParam(QStringLiteral("t"), QLatin1String(tabela));
    st.setParam(QStringLiteral("c"), QLatin1String(coluna));
    st.execute();
    return st.fetch() ? static_cast<int>(st.asInt64(0)) : 0;
}

bool existeTabela(Connection& c, const char* tabela) {
    Transaction t(c, kLeitura);
    Statement st(t, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :t"));
    st.setParam(QStringLiteral("t"), QLatin1String(tabela));
    st.execute();
    return st.fetch();
}

void executa(Connection& c, const QString& sql) {
    Transaction t(c, kEscrita);
    executeImmediate(t, sql);
    t.commit();
}

void contadoresBigint(Connection& c) {
    const bool semOrigem = tipoColuna(c, "MOV_EQUIP_LEITURA", "TP_ORIGEM") == 0;
    if (semOrigem)
        executa(c, QStringLiteral("ALTER TABLE MOV_EQUIP_LEITURA ADD TP_ORIGEM CHAR(1)"));
    bool antigo = semOrigem;
    for (const char* coluna : kContadores) {
        if (tipoColuna(c, "MOV_EQUIP_LEITURA", coluna) != 8)
            continue;
        executa(c, QStringLiteral("ALTER TABLE MOV_EQUIP_LEITURA ALTER COLUMN %1 TYPE BIGINT")
                       .arg(QLatin1String(coluna)));
        antigo = true;
    }
    // Every reading of a database from before collection was typed or imported by hand, and the
    // two were never told apart: typed.
    if (antigo)
        executa(c, QStringLiteral("UPDATE MOV_EQUIP_LEITURA SET TP_ORIGEM = 'D' WHERE TP_ORIGEM IS NULL"));
}

// The built-in rows are the schema's own inserts; a database from before them gets those it lacks.
void perfisEmbutidos(Connection& c) {
    if (!existeTabela(c, "TAB_PERFIL_COLETA"))
        return;
    QSet<qint64> existentes;
    {
        Transaction t(c, kLeitura);
        Statement st(
            t, QStringLiteral("select id_perfil_coleta from tab_perfil_coleta where id_perfil_coleta < 0"));
        st.execute();
        while (st.fetch())
            existentes << st.asInt64(0);
    }
    static const QRegularExpression insere(
        QStringLiteral(R"(^insert\s+into\s+tab_perfil_coleta\s.*values\s*\(\s*(-?\d+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& stmt : splitSqlScript(schemaScript())) {
        const QRegularExpressionMatch m = insere.match(stmt);
        if (m.hasMatch() && !existentes.contains(m.captured(1).toLongLong()))
            executa(c, stmt);
    }
}

} // namespace

void upgradeColeta(Connection& connection, QStringList* refused) {
    for (void (*passo)(Connection&) : {contadoresBigint, perfisEmbutidos}) {
        try {
            passo(connection);
        } catch (const DatabaseError& e) {
            // Another workstation holds the table; the next start tries again.
            if (refused)
                *refused << e.message();
        }
    }
}
