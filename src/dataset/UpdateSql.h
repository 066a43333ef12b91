#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <map>
#include <memory>

class Statement;
class Transaction;

// The statements a dataset writes its rows with: insert, modify and delete. Parameters named after
// the dataset's fields take the row's values; ":OLD_<field>" takes the value the row had when it was
// read, so that modify and delete find the row by its old key. Only the columns a statement lists
// are written; a plain "update ... set ... where ..." modify writes only the assignments whose
// values changed, so that what another workstation changed in the other columns stays.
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
    // The modify statement with only the assignments that use a parameter `changed` says yes to
    // (upper-case names; ":OLD_" ones never count). Returns -1 without running anything when no
    // assignment is left. A modify that is not a plain update runs whole.
    qint64 executeModify(Transaction& transaction, const std::function<bool(const QString&)>& changed,
                         const std::function<QVariant(const QString&)>& valueOf);
    // A plain update or delete: none of its rows affected means the row was not found.
    bool countsRows(Kind kind) const;

private:
    struct Assignment {
        QString text;
        QStringList params;
    };
    void parseModify();
    qint64 run(std::unique_ptr<Statement>& st, const QString& sql, Transaction& transaction,
               const std::function<QVariant(const QString&)>& valueOf);

    std::array<QString, 3> m_sql;
    // The plain modify taken apart; empty when it is not one.
    QString m_modifyHead; // "update <table> set "
    QString m_modifyTail; // " where ..."
    QList<Assignment> m_assignments;
    std::map<QString, std::unique_ptr<Statement>> m_modifyVariants;
    std::array<std::unique_ptr<Statement>, 3> m_statements; // prepared once, reused
};
