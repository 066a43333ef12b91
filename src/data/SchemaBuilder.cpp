/*
 * Splits the shipped schema script into statements, then either runs all of them on a new database
 * or compares them with an existing database's system tables and runs only what is missing.
 * splitSqlScript is the one parser both paths use. upgradeSchema reads the existing names once up
 * front, then matches each statement by its leading words and decides whether to run it, add
 * columns to an existing table, or skip it. createDatabaseWithSchema creates the file, builds the
 * schema, and drops the file again if any statement throws.
 */
#include "SchemaBuilder.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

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
            // A doubled quote inside quoted text is an escaped quote and is skipped as a pair, so
            // 'it''s' is copied whole. Quoted text left unterminated runs to the end of the
            // script.
            while (j < n && !(script[j] == c && (j + 1 >= n || script[j + 1] != c)))
                j += (script[j] == c) ? 2 : 1;
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            // The line comment is dropped up to the newline; the newline itself is copied on the
            // next pass and keeps the words apart.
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
            // Empty statements, as from ";;", are skipped.
            if (stmt.isEmpty())
                continue;
            // "SET TERM ^ ;" is ended by the old terminator and names the new one.
            const auto m = setTerm.match(stmt);
            // Example: "SET TERM ^ ;" ends at ";" and makes "^" the terminator. A later "SET TERM
            // ; ^" ends at "^" and restores ";". Neither statement is returned.
            if (m.hasMatch())
                term = m.captured(1);
            else
                out << stmt;
        } else {
            current += c;
            ++i;
        }
    }
    // Trailing text without a terminator still becomes a statement.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString schemaScript() {
    // Registers the embedded resource before its path is opened.
    Q_INIT_RESOURCE(schema);
    QFile f(QStringLiteral(":/schema/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The schema script is missing from the program"));
    return QString::fromUtf8(f.readAll());
}

void createSchema(Connection& connection) {
    // Each statement is committed before the next runs, so later statements see the objects made
    // by earlier ones. The script's own COMMIT lines are skipped for that reason.
    Transaction tr(connection, {"write", "concurrency", "wait"});
    for (const QString& stmt : splitSqlScript(schemaScript())) {
        if (stmt.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
            continue;
        executeImmediate(tr, stmt);
        tr.commit();
    }
}

namespace {

// Names as the system tables keep them: upper case unless quoted.
QString objectName(const QString& word) {
    // The size check keeps a lone quote character from being stripped to a negative length.
    if (word.startsWith(u'"') && word.endsWith(u'"') && word.size() > 1)
        return word.mid(1, word.size() - 2);
    return word.toUpper();
}

QSet<QString> readNames(Connection& connection, const QString& sql) {
    QSet<QString> names;
    Transaction read(connection, {"read", "read_committed", "rec_version", "nowait"});
    Statement st(read, sql);
    st.execute();
    while (st.fetch())
        names.insert(st.asString(0).trimmed());
    return names;
}

// The column definitions of a CREATE TABLE statement, split at the commas outside parentheses
// and quotes; table constraints are left out.
QStringList columnDefinitions(const QString& createTable) {
    // The first "(" and the last ")" delimit the column list; without both, no columns are
    // returned.
    const int open = createTable.indexOf(u'(');
    const int close = createTable.lastIndexOf(u')');
    QStringList items;
    if (open < 0 || close <= open)
        return items;
    QString current;
    int depth = 0;
    QChar quote;
    for (int i = open + 1; i < close; ++i) {
        const QChar ch = createTable[i];
        // Inside quotes, commas and parentheses are ignored until the same quote character appears
        // again.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (ch == u',' && depth == 0) {
            items << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    items << current.trimmed();
    static const QStringList constraints{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                         QStringLiteral("FOREIGN"), QStringLiteral("UNIQUE"),
                                         QStringLiteral("CHECK")};
    QStringList columns;
    for (const QString& item : std::as_const(items)) {
        // An item whose first word is a constraint keyword is dropped; every other non-empty item
        // is a column definition.
        const QString first = item.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toUpper();
        if (!item.isEmpty() && !constraints.contains(first))
            columns << item;
    }
    return columns;
}

// Example: "ID_X, \"Mixed\"" gives ID_X and Mixed.
QStringList parenthesisedNames(const QString& list) {
    QStringList names;
    for (const QString& n : list.split(u',', Qt::SkipEmptyParts))
        names << objectName(n.trimmed());
    return names;
}

} // namespace

QStringList upgradeSchema(Connection& connection, QStringList* refused) {
    static const QRegularExpression createIndex(
        QStringLiteral(R"(^create\s+(unique\s+)?((asc|ascending|desc|descending)\s+)?index\s+(\w+)\s+on\s)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createTable(QStringLiteral(R"(^create\s+table\s+("[^"]+"|\w+)\s*\()"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createSequence(
        QStringLiteral(R"(^create\s+(sequence|generator)\s+("[^"]+"|\w+)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createRoutine(
        QStringLiteral(R"(^create\s+(procedure|trigger|view)\s+("[^"]+"|\w+)[\s(])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alterTableAdd(
        QStringLiteral(R"(^alter\s+table\s+("[^"]+"|\w+)\s+add\s+(constraint\s+\w+\s+)?)"
                       R"((foreign\s+key|unique|check|primary\s+key)\s*(\(([^)]*)\))?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insertInto(QStringLiteral(R"(^insert\s+into\s+("[^"]+"|\w+)[\s(])"),
                                               QRegularExpression::CaseInsensitiveOption);

    // Not const: each index made during this run is added, so a second statement creating the same
    // index is skipped.
    QSet<QString> indexes = readNames(connection, QStringLiteral("select rdb$index_name from rdb$indices"));
    const QSet<QString> tables = readNames(
        connection, QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0"));
    // Columns are kept as "TABLE.COLUMN" keys, the same form built for each script column below.
    const QSet<QString> fields = readNames(
        connection,
        QStringLiteral("select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) "
                       "from rdb$relation_fields rf join rdb$relations r "
                       "on r.rdb$relation_name = rf.rdb$relation_name where r.rdb$system_flag = 0"));
    const QSet<QString> sequences =
        readNames(connection,
                  QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag = 0"));
    // Procedures and triggers share one set. Views live in rdb$relations, so they are checked
    // against `tables` instead.
    const QSet<QString> routines = readNames(
        connection, QStringLiteral("select rdb$procedure_name from rdb$procedures union all "
                                   "select rdb$trigger_name from rdb$triggers where rdb$system_flag = 0"));

    QStringList created;
    QSet<QString> newTables;
    QSet<QString> newFields;
    // Each change in a transaction of its own: one the database refuses (a unique index over
    // duplicate rows, a table in use elsewhere) is left for the next start and the others are made.
    const auto run = [&](const QString& sql, const QString& what) {
        // With nowait, a lock conflict fails at once instead of holding up startup.
        Transaction tr(connection, {"write", "read_committed", "rec_version", "nowait"});
        try {
            executeImmediate(tr, sql);
            tr.commit();
            created << what;
            return true;
        } catch (const DatabaseError& e) {
            // Messages are collected only when the caller passes a list; otherwise a refusal shows
            // only as the false return.
            if (refused)
                *refused << e.message();
            return false;
        }
    };

    for (const QString& stmt : splitSqlScript(schemaScript())) {
        if (const auto m = createTable.match(stmt); m.hasMatch()) {
            const QString table = objectName(m.captured(1));
            if (!tables.contains(table)) {
                // A missing table is created whole from its statement, so the column loop is
                // skipped. If creation fails, the table stays out of newTables, and its
                // constraints and fixed rows are skipped too.
                if (run(stmt, table))
                    newTables.insert(table);
                continue;
            }
            // For an existing table, each column missing from `fields` is added with its
            // definition exactly as the script writes it, for example "alter table CAD_X add NOVA
            // varchar(10)".
            for (const QString& column : columnDefinitions(stmt)) {
                const QString name =
                    objectName(column.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0));
                const QString key = table + u'.' + name;
                if (fields.contains(key))
                    continue;
                if (run(QStringLiteral("alter table %1 add %2").arg(table, column), key))
                    newFields.insert(key);
            }
        } else if (const auto m = createIndex.match(stmt); m.hasMatch()) {
            // The index name is captured only in its unquoted form and upper-cased to match the
            // system table.
            const QString index = m.captured(4).toUpper();
            if (!indexes.contains(index) && run(stmt, index))
                indexes.insert(index);
        } else if (const auto m = createSequence.match(stmt); m.hasMatch()) {
            const QString sequence = objectName(m.captured(2));
            if (!sequences.contains(sequence))
                run(stmt, sequence);
        } else if (const auto m = createRoutine.match(stmt); m.hasMatch()) {
            const QString routine = objectName(m.captured(2));
            const bool exists = m.captured(1).compare(QLatin1String("view"), Qt::CaseInsensitive) == 0
                                    ? tables.contains(routine)
                                    : routines.contains(routine);
            if (!exists)
                run(stmt, routine);
        } else if (const auto m = alterTableAdd.match(stmt); m.hasMatch()) {
            // Keys and constraints of what this upgrade has just made; older ones are in place.
            const QString table = objectName(m.captured(1));
            // The constraint runs only when its table is new or one of its listed columns was just
            // added. For example, "foreign key (ID_Y)" on T runs when T.ID_Y was just added, and
            // it is reported as "T FOREIGN KEY".
            bool touchesNew = newTables.contains(table);
            for (const QString& column : parenthesisedNames(m.captured(5)))
                touchesNew = touchesNew || newFields.contains(table + u'.' + column);
            if (touchesNew)
                run(stmt, QStringLiteral("%1 %2").arg(table, m.captured(3).simplified().toUpper()));
        } else if (const auto m = insertInto.match(stmt); m.hasMatch()) {
            // The fixed rows of a table that did not exist yet.
            if (newTables.contains(objectName(m.captured(1))))
                run(stmt, QStringLiteral("INSERT %1").arg(objectName(m.captured(1))));
        }
    }
    return created;
}

void createDatabaseWithSchema(const ConnectionParams& params, bool forcedWrites) {
    Connection c(params);
    // The new database gets 8192-byte pages.
    c.create(8192, forcedWrites);
    try {
        createSchema(c);
    } catch (...) {
        // A failed drop is swallowed, so the schema error is the one rethrown.
        try {
            c.drop();
        } catch (...) {
        }
        throw;
    }
    // The connection is closed explicitly only on success.
    c.close();
}
