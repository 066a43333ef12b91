/*
 * Holds the modify, insert and delete SQL of an update object and runs each one as a prepared
 * statement whose parameters are filled by name from a caller's callback. A modify text of the
 * plain "update ... set ... where ..." shape is split into its assignments. executeModify can then
 * send only the assignments whose new values changed, caching one prepared statement for each
 * resulting text. setSql drops the cached statement of its kind and re-parses the modify text.
 */
#include "UpdateSql.h"

#include "../db/Statement.h"
#include "DatasetError.h"

#include <QRegularExpression>

UpdateSql::UpdateSql() = default;
UpdateSql::~UpdateSql() = default;

// The reset makes the next run prepare the new text rather than reuse the old statement.
void UpdateSql::setSql(Kind kind, const QString& sql) {
    m_sql[kind] = sql;
    m_statements[kind].reset();
    if (kind == Modify)
        parseModify();
}

namespace {

const QRegularExpression& parameter() {
    static const QRegularExpression re(QStringLiteral(R"(:([A-Za-z_][A-Za-z0-9_$]*))"));
    return re;
}

} // namespace

// A text that does not match the pattern, or whose assignments are unbalanced, leaves
// m_assignments empty, and executeModify then runs the whole statement. The lazy (.+?) ends the
// set list at the first " where ".
void UpdateSql::parseModify() {
    m_modifyHead.clear();
    m_modifyTail.clear();
    m_assignments.clear();
    m_modifyVariants.clear();
    static const QRegularExpression plain(
        QStringLiteral(R"(^(\s*update\s+\S+\s+set\s+)(.+?)(\s+where\s+.+)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = plain.match(m_sql[Modify]);
    if (!m.hasMatch())
        return;
    // Split at the commas outside parentheses and quotes; anything unbalanced runs whole.
    const QString sets = m.captured(2);
    QList<Assignment> parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    // The loop runs one step past the end with a made-up comma, so the last assignment is cut like
    // the others. Quoted text is skipped until its closing quote. Example: "A = :A, B =
    // coalesce(:B, 0)" yields two parts, with params {A} and {B}.
    for (qsizetype i = 0; i <= sets.size(); ++i) {
        const QChar c = i < sets.size() ? sets.at(i) : QChar(u',');
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            Assignment a;
            a.text = sets.mid(start, i - start).trimmed();
            for (const auto& p : parameter().globalMatch(a.text))
                a.params << p.captured(1).toUpper();
            parts << a;
            start = i + 1;
        }
    }
    if (depth != 0 || !quote.isNull())
        return;
    m_modifyHead = m.captured(1);
    m_modifyTail = m.captured(3);
    m_assignments = parts;
}

// Counts rows only for update and delete statements; a text containing " or insert" is left out.
bool UpdateSql::countsRows(Kind kind) const {
    static const QRegularExpression dml(QStringLiteral(R"(^\s*(update|delete)\s)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return kind != Insert && dml.match(m_sql[kind]).hasMatch() &&
           !m_sql[kind].contains(QLatin1String(" or insert"), Qt::CaseInsensitive);
}

// A cached statement is reused and only moved to the given transaction; parameters are cleared,
// then each named parameter is asked from valueOf.
qint64 UpdateSql::run(std::unique_ptr<Statement>& st, const QString& sql, Transaction& transaction,
                      const std::function<QVariant(const QString&)>& valueOf) {
    if (!st)
        st = std::make_unique<Statement>(transaction, sql);
    else
        st->setTransaction(transaction);
    st->clearParams();
    for (const QString& name : st->paramNames())
        st->setParam(name, valueOf(name));
    st->execute();
    return st->rowsAffected();
}

qint64 UpdateSql::execute(Kind kind, Transaction& transaction,
                          const std::function<QVariant(const QString&)>& valueOf) {
    if (m_sql[kind].trimmed().isEmpty()) {
        static const char* const names[] = {"modify", "insert", "delete"};
        throw DatasetError(
            QStringLiteral("The update object has no %1 statement").arg(QLatin1String(names[kind])));
    }
    return run(m_statements[kind], m_sql[kind], transaction, valueOf);
}

qint64 UpdateSql::executeModify(Transaction& transaction, const std::function<bool(const QString&)>& changed,
                                const std::function<QVariant(const QString&)>& valueOf) {
    if (m_assignments.isEmpty())
        return execute(Modify, transaction, valueOf);
    QStringList kept;
    bool anyChanged = false;
    // An assignment is kept when it has no parameters, or when any of its non-OLD_ parameters
    // changed. Example: with A changed and B not, the text becomes "update T set A = :A where
    // ...". When nothing changed, -1 is returned and nothing runs.
    for (const Assignment& a : std::as_const(m_assignments)) {
        bool keep = a.params.isEmpty();
        for (const QString& p : a.params)
            if (!p.startsWith(QLatin1String("OLD_")) && changed(p))
                keep = anyChanged = true;
        if (keep)
            kept << a.text;
    }
    if (!anyChanged)
        return -1;
    const QString sql = m_modifyHead + kept.join(QStringLiteral(", ")) + m_modifyTail;
    // Prepared once per set of columns: a form's users change the same few again and again.
    return run(m_modifyVariants[sql], sql, transaction, valueOf);
}
