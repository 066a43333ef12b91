#pragma once

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QStringList>
#include <memory>

#include "DatasetBase.h"
#include "UpdateSql.h"

class DataSource;
class Statement;
class Transaction;

// A query dataset: the statement text as callers set it (kept verbatim, callers search "from",
// "where" and "order by" in it), named parameters (":id_pessoa", case-insensitive), rows read
// lazily from the cursor, fields made from the statement's columns (a NOT NULL table column gives
// a required field), writes through an UpdateSql object, with or without cached updates.
//
// Parameters take, in this order: a value set with setParam; the master's current value of the
// field with the same name (when a master data source is set); NULL.
//
// Master and detail: with setDataSource(master), the dataset re-opens when the master moves to a
// row whose values for its parameters differ, or when the master is opened or refreshed; a closed
// detail stays closed. Re-opening, like close(), drops a pending edit and pending cached updates.
//
// Cached updates: posts and deletes stay in the buffer until applyUpdates, which writes them in
// the order they were first made, inside a savepoint of the dataset's transaction: when one
// statement fails, none of them stays written and the cache is kept as it was. A plain update or
// delete that finds no row (deleted by another workstation) throws RecordGone. Statement
// parameters named after fields take the row's values, ":OLD_<field>" the value as read from the
// database. Without cached updates post and delete execute the statement at once.
//
// The end of a transaction: commitRetaining and rollbackRetaining keep the cursor. A hard commit
// or rollback ends it. A dataset without a pending edit or cached updates keeps the rows it has
// read and, when more are wanted, runs its statement again in the transaction's next start and
// passes over as many rows as it holds. One with a pending edit or pending cached updates reads all
// its remaining rows just before, so that it stays open with every row, its position and its
// changes (a later applyUpdates writes them in the transaction's next start); after a rollback its
// rows show what the transaction saw. refresh() or re-open to see the database as stored. The
// transaction must outlive the dataset.
class Dataset : public DatasetBase {
public:
    explicit Dataset(Transaction& transaction, const QString& sql = {});
    ~Dataset() override;

    Transaction& transaction() const { return *m_transaction; }
    // Only while closed.
    void setTransaction(Transaction& transaction);

    const QString& sql() const { return m_sql; }
    // Closes an open dataset first; values of parameters that keep their name are kept.
    void setSql(const QString& sql);
    // Distinct names in order of appearance, upper case.
    QStringList paramNames() const;
    // Throws DatasetError "Parameter 'X' not found" for a name the text does not have.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams() { m_params.clear(); }

    DataSource* dataSource() const { return m_master; }
    void setDataSource(DataSource* master);

    UpdateSql* updateObject() const { return m_update; }
    void setUpdateObject(UpdateSql* update) { m_update = update; }
    bool cachedUpdates() const { return m_cached; }
    // Refused while cached changes are pending.
    void setCachedUpdates(bool cached);
    bool updatesPending() const;
    void applyUpdates();
    // Saving a record as one unit of work: posts the pending edit and, with cached updates, writes
    // every pending change, inside a savepoint. When anything refuses, nothing of it stays written,
    // the dataset is back in edit or insert with the values as typed and the cache as it was before
    // the post, and the error propagates.
    void postAndApply();
    // Forgets the pending changes as if applied (after applyUpdates there are none).
    void commitUpdates();
    // Brings back the rows as read: new rows go, changed rows get their values back, deleted rows
    // return to their places. A pending edit is cancelled first.
    void cancelUpdates();

    // Runs a statement that returns no rows (the dataset must be closed). The texts "commit",
    // "commit retain", "rollback" and "rollback retain" act on the dataset's Transaction object.
    void execSql();
    qint64 rowsAffected() const { return m_rowsAffected; }

    // Reads the rows anew, back on the same row (by the first field); pending cached changes and a
    // pending edit are dropped.
    void refresh();

    // The data field of that column, available before the first open so that its label, formats,
    // tag or visibility can be set; it keeps them across re-opens.
    Field& defineField(const QString& name);

    bool canModify() const override { return m_cached || m_update != nullptr; }

protected:
    void doOpen() override;
    void doClose() override;
    bool doFetch(Row& row) override;
    void doPost(Row& posted, const Row& current, bool inserting) override;
    void doDelete(Row& row) override;

private:
    struct UndoStep {
        bool inserted = false; // the row was inserted; otherwise it was deleted at `index`
        quint64 rowId = 0;
        int index = -1;
        Row row;
    };

    void bindParams();
    bool routeTransactionControl();
    void executeUpdate(UpdateSql::Kind kind, const Row& row, const QList<QVariant>& old);
    // applyUpdates; `ownSavepoint` false when the caller's savepoint already holds the writes.
    void applyUpdates(bool ownSavepoint);
    void followMaster();
    void onTransactionEnd();
    void detachMaster();

    Transaction* m_transaction;
    int m_endListener = 0;
    std::unique_ptr<Statement> m_statement;
    // Per text column, the values already read, so that rows repeating one share its string.
    struct TextPool {
        QSet<QString> seen;
        int hits = 0;
        int misses = 0;
        bool off = false; // a column of mostly distinct values: not worth looking up
    };
    std::vector<TextPool> m_textPools;
    // Rows to pass over when the cursor a hard commit closed is opened again; -1: none closed.
    int m_rereadFrom = -1;
    QString m_sql;
    QHash<QString, QVariant> m_params;

    DataSource* m_master = nullptr;
    QList<QMetaObject::Connection> m_masterConnections;
    QHash<QString, QVariant> m_fromMaster; // parameter values the last open took from the master
    quint64 m_masterGeneration = 0;

    UpdateSql* m_update = nullptr;
    bool m_cached = false;
    std::vector<Row> m_deleted;
    std::vector<UndoStep> m_undo;
    qint64 m_rowsAffected = -1;
};
