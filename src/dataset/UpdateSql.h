#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class Statement;
class Transaction;

// The statements a dataset writes its rows with: insert, modify and delete. Parameters named after
// the dataset's fields take the row's values; ":OLD_<field>" takes the value the row had when it was
// read, so that modify and delete find the row by its old key. Only the columns a statement lists
// are written.
class UpdateSql {
public:
    enum Kind { Modify, Insert, Delete };

    UpdateSql();
    ~UpdateSql();
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    const QString& sql(Kind kind) const { return m_sql[kind]; }
    void setSql(Kind kind, const QString& sql);
    const QString& modifySql() const { return m_sql[Modify]; }
    void setModifySql(const QString& sql) { setSql(Modify, sql); }
    const QString& insertSql() const { return m_sql[Insert]; }
    void setInsertSql(const QString& sql) { setSql(Insert, sql); }
    const QString& deleteSql() const { return m_sql[Delete]; }
    void setDeleteSql(const QString& sql) { setSql(Delete, sql); }

    // Runs the statement of `kind` in `transaction`; each parameter gets valueOf(its upper-case
    // name). Returns the rows affected. Throws DatasetError when the statement is empty.
    qint64 execute(Kind kind, Transaction& transaction,
                   const std::function<QVariant(const QString&)>& valueOf);

private:
    std::array<QString, 3> m_sql;
    std::array<std::unique_ptr<Statement>, 3> m_statements; // prepared once, reused
};
