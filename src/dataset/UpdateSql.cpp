#include "UpdateSql.h"

#include "../db/Statement.h"
#include "DatasetError.h"

UpdateSql::UpdateSql() = default;
UpdateSql::~UpdateSql() = default;

void UpdateSql::setSql(Kind kind, const QString& sql) {
    m_sql[kind] = sql;
    m_statements[kind].reset();
}

qint64 UpdateSql::execute(Kind kind, Transaction& transaction,
                          const std::function<QVariant(const QString&)>& valueOf) {
    if (m_sql[kind].trimmed().isEmpty()) {
        static const char* const names[] = {"modify", "insert", "delete"};
        throw DatasetError(
            QStringLiteral("The update object has no %1 statement").arg(QLatin1String(names[kind])));
    }
    auto& st = m_statements[kind];
    if (!st)
        st = std::make_unique<Statement>(transaction, m_sql[kind]);
    else
        st->setTransaction(transaction);
    st->clearParams();
    for (const QString& name : st->paramNames())
        st->setParam(name, valueOf(name));
    st->execute();
    return st->rowsAffected();
}
