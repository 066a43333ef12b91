#include "SchemaBuilder.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QFile>
#include <QRegularExpression>

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const int n = script.size();
    static const QRegularExpression setTerm(QStringLiteral(R"(^\s*set\s+term\s+(\S+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    int i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n && !(script[j] == c && (j + 1 >= n || script[j + 1] != c)))
                j += (script[j] == c) ? 2 : 1;
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            int j = script.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            // A comment separates words like a blank: "select/**/1" is "select 1".
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            current += u' ';
            i = j < 0 ? n : j + 2;
        } else if (script.mid(i, term.size()) == term) {
            const QString stmt = current.trimmed();
            current.clear();
            i += term.size();
            if (stmt.isEmpty())
                continue;
            // "SET TERM ^ ;" is ended by the old terminator and names the new one.
            const auto m = setTerm.match(stmt);
            if (m.hasMatch())
                term = m.captured(1);
            else
                out << stmt;
        } else {
            current += c;
            ++i;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString schemaScript() {
    Q_INIT_RESOURCE(schema);
    QFile f(QStringLiteral(":/schema/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The schema script is missing from the program"));
    return QString::fromUtf8(f.readAll());
}

void createSchema(Connection& connection) {
    Transaction tr(connection, {"write", "concurrency", "wait"});
    for (const QString& stmt : splitSqlScript(schemaScript())) {
        if (stmt.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
            continue;
        executeImmediate(tr, stmt);
        tr.commit();
    }
}

namespace {

// Readings stored before their origin was recorded were all typed. Runs once the column exists;
// the index keeps the look for them cheap at every start.
void origemDasLeiturasAntigas(Connection& connection) {
    Transaction tr(connection, {"write", "read_committed", "rec_version", "nowait"});
    try {
        Statement existe(tr, QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = "
                                            "'MOV_EQUIP_LEITURA' and rdb$field_name = 'TP_ORIGEM'"));
        existe.execute();
        const bool temColuna = existe.fetch();
        existe.close();
        if (temColuna) {
            Statement st(
                tr, QStringLiteral("update mov_equip_leitura set tp_origem = 'D' where tp_origem is null"));
            st.execute();
        }
        tr.commit();
    } catch (const DatabaseError&) {
        // Another workstation holds the rows: it, or the next start, sets them.
        try {
            tr.rollback();
        } catch (const DatabaseError&) {
        }
    }
}

} // namespace

QStringList upgradeSchema(Connection& connection, QStringList* refused) {
    static const QRegularExpression createIndex(
        QStringLiteral(R"(^create\s+(unique\s+)?((asc|ascending|desc|descending)\s+)?index\s+(\w+)\s+on\s)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList existing;
    {
        Transaction read(connection, {"read", "read_committed", "rec_version", "nowait"});
        Statement st(read, QStringLiteral("select trim(rdb$index_name) from rdb$indices"));
        st.execute();
        while (st.fetch())
            existing << st.asString(0).toUpper();
    }
    QStringList created;
    for (const QString& stmt : splitSqlScript(schemaScript())) {
        const QRegularExpressionMatch m = createIndex.match(stmt);
        if (!m.hasMatch() || existing.contains(m.captured(4).toUpper()))
            continue;
        Transaction tr(connection, {"write", "read_committed", "rec_version", "nowait"});
        try {
            executeImmediate(tr, stmt);
            tr.commit();
            created << m.captured(4).toUpper();
        } catch (const DatabaseError& e) {
            if (refused)
                *refused << e.message();
        }
    }
    origemDasLeiturasAntigas(connection);
    return created;
}

void createDatabaseWithSchema(const ConnectionParams& params, bool forcedWrites) {
    Connection c(params);
    c.create(8192, forcedWrites);
    try {
        createSchema(c);
    } catch (...) {
        try {
            c.drop();
        } catch (...) {
        }
        throw;
    }
    c.close();
}
