/*
 * Implements the query dataset on DatasetBase's row buffer. doOpen binds parameters, runs the
 * statement and builds data fields from its columns, and doFetch turns each cursor row into a Row,
 * sharing repeated strings per column. Writes go either straight through the UpdateSql object via
 * executeUpdate or into the cache, where each row's status, original values and seq, plus
 * m_deleted and m_undo, let applyUpdates replay them in order and cancelUpdates reverse them. A
 * transaction end listener closes or drains the cursor. A whole-record dataChanged from the master
 * DataSource reopens the detail when its parameter values changed.
 */
#include "Dataset.h"

#include "../db/Savepoint.h"
#include "../db/Statement.h"
#include "../db/Transaction.h"
#include "DataSource.h"
#include "DatasetError.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// Whether the statement's own condition holds the never-true "0=1" as one of its top-level "and"
// terms (the empty start of the registry forms), so that it selects no row whatever the tables
// hold. Conservative: an "or" or "not" beside it, a union, or text it cannot follow give false.
bool conditionNeverTrue(const QString& sql) {
    QStringList tokens; // top-level words and operators, outside quotes and parentheses
    int depth = 0;
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A quoted string or identifier is skipped whole up to its closing quote, and an unclosed
        // quote gives false. At top level it leaves one placeholder token, so the terms on either
        // side stay separate tokens.
        if (c == u'\'' || c == u'"') {
            const int end = static_cast<int>(sql.indexOf(c, i + 1));
            if (end < 0)
                return false;
            if (depth == 0)
                tokens << QStringLiteral("'");
            i = end + 1;
        } else if (c == u'(' || c == u')') {
            // Text inside parentheses is never tokenized, only its depth counted, and a closing
            // parenthesis with none open gives false.
            depth += c == u'(' ? 1 : -1;
            if (depth < 0)
                return false;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else {
            int j = i;
            // Words run over letters, digits, '_', '$', '.' and ':', so "t.id" and ":id" are one
            // token each. Any other character is a token alone, so "x=:id" gives x, =, :id.
            if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u':' || c == u'.') {
                while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$' ||
                                 sql[j] == u'.' || sql[j] == u':'))
                    ++j;
            } else {
                ++j;
            }
            if (depth == 0)
                tokens << sql.mid(i, j - i).toLower();
            i = j;
        }
    }
    if (tokens.contains(QLatin1String("union")))
        return false;
    const qsizetype where = tokens.indexOf(QLatin1String("where"));
    if (where < 0)
        return false;
    static const QStringList clauseEnds = {QStringLiteral("group"),  QStringLiteral("order"),
                                           QStringLiteral("having"), QStringLiteral("rows"),
                                           QStringLiteral("plan"),   QStringLiteral("for")};
    bool found = false;
    // Scans the where clause up to the first clause keyword. An "or" or "not" anywhere in it
    // returns false, even after a 0=1 term was found.
    for (qsizetype i = where + 1; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (clauseEnds.contains(t))
            break;
        if (t == QLatin1String("or") || t == QLatin1String("not"))
            return false;
        // The term must stand alone. It must follow "where" or "and" and be followed by the end,
        // "and" or a clause keyword. "where 0=1 order by a" counts, while "where 0=1+x" and "where
        // x and 0=10" do not.
        if (t == QLatin1String("0") && i + 2 < tokens.size() && tokens[i + 1] == QLatin1String("=") &&
            tokens[i + 2] == QLatin1String("1") &&
            (tokens[i - 1] == QLatin1String("where") || tokens[i - 1] == QLatin1String("and")) &&
            (i + 3 == tokens.size() || tokens[i + 3] == QLatin1String("and") ||
             clauseEnds.contains(tokens[i + 3])))
            found = true;
    }
    return found;
}

} // namespace

Dataset::Dataset(Transaction& transaction, const QString& sql)
    : m_transaction(&transaction), m_statement(std::make_unique<Statement>(transaction)) {
    // Registered before the statement registers its own (at its first execute), so that the
    // remaining rows are read while the cursor is still open.
    m_endListener = m_transaction->addEndListener([this] { onTransactionEnd(); });
    // m_params is still empty here, so setSql keeps no values; it only sets the text.
    setSql(sql);
}

Dataset::~Dataset() {
    // Disconnecting first means no master lambda capturing this can run once destruction starts.
    detachMaster();
    m_transaction->removeEndListener(m_endListener);
}

void Dataset::setTransaction(Transaction& transaction) {
    if (&transaction == m_transaction)
        return;
    // Throws while open before anything is detached, so an open dataset keeps its listener and
    // statement on the old transaction.
    checkInactive();
    m_transaction->removeEndListener(m_endListener);
    m_transaction = &transaction;
    m_endListener = m_transaction->addEndListener([this] { onTransactionEnd(); });
    m_statement->setTransaction(transaction);
}

void Dataset::setSql(const QString& sql) {
    close();
    m_sql = sql;
    m_statement->setSql(sql);
    // Only values whose names the new text still has are kept; a value for a name that disappeared
    // is dropped.
    const QHash<QString, QVariant> previous = m_params;
    m_params.clear();
    for (auto it = previous.begin(); it != previous.end(); ++it)
        if (m_statement->hasParam(it.key()))
            m_params.insert(it.key(), it.value());
}

QStringList Dataset::paramNames() const {
    return m_statement->paramNames();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    if (!m_statement->hasParam(name))
        throw DatasetError(QStringLiteral("Parameter '%1' not found").arg(name));
    // Stored upper-cased, so param() and bindParams, which walk the statement's upper-case names,
    // find it whatever case the caller used.
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString& name) const {
    const QString key = name.toUpper();
    if (m_params.contains(key))
        return m_params.value(key);
    // Without its own value, a parameter reports what the last open took from the master, or an
    // invalid QVariant when neither holds the name.
    return m_fromMaster.value(key);
}

// ---- master ----

void Dataset::detachMaster() {
    for (const auto& c : std::as_const(m_masterConnections))
        QObject::disconnect(c);
    m_masterConnections.clear();
    m_master = nullptr;
}

void Dataset::setDataSource(DataSource* master) {
    if (master == m_master)
        return;
    detachMaster();
    m_master = master;
    if (!master)
        return;
    // Only a whole-record change (null field) rechecks the parameters, so typing in a master field
    // never reopens the detail. The master is the context object, so the connection ends with it.
    m_masterConnections << QObject::connect(master, &DataSource::dataChanged, master, [this](Field* field) {
        if (!field)
            followMaster();
    });
    // The master's destruction already ends its connections, so the handles and pointer are only
    // forgotten, not disconnected.
    m_masterConnections << QObject::connect(master, &QObject::destroyed, [this] {
        m_masterConnections.clear();
        m_master = nullptr;
    });
}

void Dataset::followMaster() {
    if (!isActive() || !m_master)
        return;
    DatasetBase* master = m_master->dataset();
    if (!master || !master->isActive())
        return;
    // A master opened or refreshed since the last bind (its generation moved) forces a reopen.
    // Otherwise each parameter without its own value is compared with the master field of that
    // name, so a master moving from ID 5 to ID 7 reopens a detail taking :ID. A parameter with no
    // matching master field is ignored.
    bool changed = master->generation() != m_masterGeneration;
    for (const QString& name : m_statement->paramNames()) {
        if (m_params.contains(name) || changed)
            continue;
        Field* f = master->findField(name);
        if (f && f->value() != m_fromMaster.value(name))
            changed = true;
    }
    if (!changed)
        return;
    // The reopen runs doOpen, and with it bindParams, again; like any close it drops the pending
    // edit and cached changes.
    close();
    open();
}

// Own values win. A name the master has no field for, or any name while the master is closed,
// stays unbound after clearParams. m_fromMaster records exactly what was bound, so followMaster
// can compare against it later.
void Dataset::bindParams() {
    m_statement->clearParams();
    m_fromMaster.clear();
    DatasetBase* master = m_master ? m_master->dataset() : nullptr;
    // The generation is taken only from an active master, so opening the master later moves it
    // past this value and triggers a reopen.
    if (master && master->isActive())
        m_masterGeneration = master->generation();
    for (const QString& name : m_statement->paramNames()) {
        if (m_params.contains(name)) {
            m_statement->setParam(name, m_params.value(name));
        } else if (master && master->isActive()) {
            if (Field* f = master->findField(name)) {
                const QVariant v = f->value();
                m_fromMaster.insert(name, v);
                m_statement->setParam(name, v);
            }
        }
    }
}

// ---- open, fetch, close ----

void Dataset::doOpen() {
    // Interned strings and any pending reread belong to the previous cursor and are reset before
    // the new one runs.
    m_textPools.clear();
    m_rereadFrom = -1;
    m_statement->setTransaction(*m_transaction);
    bindParams();
    // A statement that can select no row is only prepared: its columns make the fields, and the
    // server is spared a pass over the whole table to find nothing.
    if (conditionNeverTrue(m_sql))
        m_statement->prepare();
    else
        m_statement->execute();
    // A statement with no result columns is closed and refused; execSql is the path for those.
    if (m_statement->columnCount() == 0) {
        m_statement->close();
        throw DatasetError(QStringLiteral("Cannot open a statement that returns no rows"));
    }
    QList<Field*> dataFields;
    QStringList names;
    for (const Column& c : m_statement->columns()) {
        QString name = c.name;
        // Duplicate names get a numeric suffix, compared case-insensitively: columns ID, ID, id
        // become ID, ID_1, id_2.
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = c.name + u'_' + QString::number(n);
        names << name;
        // A data field defined earlier or kept from a previous open is reused, so labels and
        // formats set on it survive; only its metadata is refreshed from the column.
        Field* f = findOwnedField(name, true);
        if (!f)
            f = ownField(std::unique_ptr<Field>(new Field(*this, name, FieldKind::Data, c.type)));
        f->m_type = c.type;
        const bool text = c.type == ColumnType::Char || c.type == ColumnType::VarChar;
        f->m_size = text ? c.size : 0;
        f->m_scale = c.type == ColumnType::Numeric ? c.scale : 0;
        f->m_precision = 0; // not in the statement's metadata; the server checks it
        f->m_relation = c.relation;
        f->m_originField = c.field;
        // An explicitly set required flag wins. Otherwise a column is required only when it is NOT
        // NULL and has a relation, so a column with an empty relation never is.
        if (!f->m_requiredSet)
            f->m_required = !c.nullable && !c.relation.isEmpty();
        dataFields << f;
    }
    // Data fields take indexes in column order. Owned data fields absent from this result keep
    // index -1 and read as null.
    layoutFields(dataFields);
    m_deleted.clear();
    m_undo.clear();
}

void Dataset::doClose() {
    m_statement->close();
    m_textPools.clear();
    m_rereadFrom = -1;
    m_deleted.clear();
    m_undo.clear();
}

bool Dataset::doFetch(Row& row) {
    // After a hard commit closed the cursor, the next fetch re-executes the statement and discards
    // the rows already held. With 100 rows in the buffer, 100 fetches are skipped and the 101st is
    // returned. A result now shorter than that reads as exhausted.
    if (m_rereadFrom >= 0 && !m_statement->isOpen()) {
        const int skip = m_rereadFrom;
        m_rereadFrom = -1;
        m_statement->execute();
        for (int i = 0; i < skip; ++i)
            if (!m_statement->fetch())
                return false;
    }
    if (!m_statement->isOpen() || !m_statement->fetch())
        return false;
    const int n = m_statement->columnCount();
    // Pools are sized on the first row read from each cursor, since open and close cleared them.
    if (static_cast<int>(m_textPools.size()) != n)
        m_textPools.assign(static_cast<size_t>(n), TextPool());
    // Counts the non-null columns first so the row's storage is reserved once; null columns are
    // simply left unset.
    int stored = 0;
    for (int i = 0; i < n; ++i)
        stored += m_statement->isNull(i) ? 0 : 1;
    row.values = RowValues(n);
    row.values.reserve(stored);
    for (int i = 0; i < n; ++i) {
        if (m_statement->isNull(i))
            continue;
        QVariant v = m_statement->value(i);
        TextPool& pool = m_textPools[static_cast<size_t>(i)];
        // A string equal to one already seen in this column is replaced by the pooled copy, so
        // equal values share storage. Pooling stops once a column has more than 64 misses and
        // misses outnumber hits. 65 distinct names in 65 rows turn it off, while a column
        // repeating three codes never does.
        if (!pool.off && v.metaType().id() == QMetaType::QString) {
            const QString text = v.toString();
            const auto it = pool.seen.constFind(text);
            if (it != pool.seen.constEnd()) {
                v = *it;
                ++pool.hits;
            } else if (++pool.misses > 64 && pool.misses > pool.hits) {
                pool.off = true;
                pool.seen.clear();
            } else {
                pool.seen.insert(text);
            }
        }
        row.values.set(i, v);
    }
    return true;
}

// checkBrowseMode posts or cancels a pending edit before the reread. reopenQuietly keeps the
// dataset open throughout and fires no open or close events.
void Dataset::refresh() {
    checkActive();
    checkBrowseMode();
    reopenQuietly();
}

void Dataset::onTransactionEnd() {
    // A closed dataset, or one that has read every row, keeps nothing open to lose.
    if (!isActive() || isAllFetched())
        return;
    if (!isEditing() && !updatesPending()) {
        // Reading a long list to its end would hold up the commit and the memory for nothing.
        m_statement->close();
        // Records how many rows are held, so doFetch can pass over that many after re-executing in
        // the next transaction.
        m_rereadFrom = recordCount();
        return;
    }
    // Pending changes need every remaining row in the buffer, so the rows are read now, while the
    // cursor is still open, and then it is closed.
    fetchAll();
    setAllFetched(true);
    m_statement->close();
}

// ---- writing ----

void Dataset::executeUpdate(UpdateSql::Kind kind, const Row& row, const QList<QVariant>& old) {
    // Resolves an update statement's parameter. An "OLD_" prefix takes the field's value from old,
    // so :OLD_ID reads ID as read from the database; any other name takes it from the row.
    // Calculated and lookup fields are evaluated under a RowContext on that row. An unknown name
    // binds null.
    const auto valueOf = [&](const QString& param) -> QVariant {
        const bool isOld = param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        Field* f = findField(isOld ? param.mid(4) : param);
        if (!f)
            return {};
        if (f->kind() == FieldKind::Data)
            return f->m_dataIndex < 0 ? QVariant() : (isOld ? old : row.values).value(f->m_dataIndex);
        RowContext ctx(*this, const_cast<Row*>(&row));
        return f->value();
    };
    qint64 affected = 0;
    if (kind == UpdateSql::Modify) {
        // Only what this user changed: another workstation's change to the other columns stays.
        affected = m_update->executeModify(
            *m_transaction,
            [&](const QString& param) {
                // Reports whether a parameter's value changed; names that are not laid-out data
                // fields always count as changed.
                const Field* f = findField(param);
                if (!f || f->kind() != FieldKind::Data || f->m_dataIndex < 0)
                    return true;
                return row.values.value(f->m_dataIndex) != old.value(f->m_dataIndex);
            },
            valueOf);
    } else {
        affected = m_update->execute(kind, *m_transaction, valueOf);
    }
    // Zero affected rows throws RecordGone only for kinds the update object says count rows.
    if (affected == 0 && m_update->countsRows(kind))
        throw RecordGone();
}

void Dataset::postAndApply() {
    checkActive();
    // A savepoint needs a running transaction, so one is started when none is.
    if (!m_transaction->inTransaction())
        m_transaction->start();
    // Snapshot of the edit, undo depth, post count and generation. On failure they tell whether
    // this call's post reached the cache and whether nothing has reread the rows since.
    const PendingEdit pending = pendingEdit();
    const size_t undoSteps = m_undo.size();
    const quint64 posts = postCount();
    const quint64 rowsRead = generation();
    Savepoint savepoint(*m_transaction, QStringLiteral("VELMORA_SAVE"));
    try {
        if (isEditing())
            post();
        if (m_cached)
            applyUpdates(false);
    } catch (...) {
        savepoint.rollback();
        // A post the cache took but the database refused: back to the typing, the cache as before.
        // (A rule that cancelled the edit itself, or read the rows anew to show what is stored, is
        // left as it decided.)
        if (!isEditing() && pending.state != DatasetState::Browse && postCount() != posts &&
            generation() == rowsRead) {
            // Drops the undo steps the refused post added, so a later cancelUpdates does not
            // replay them.
            if (m_undo.size() > undoSteps)
                m_undo.resize(undoSteps);
            restorePendingEdit(pending);
        }
        throw;
    }
    savepoint.release();
}

void Dataset::doPost(Row& posted, const Row& current, bool inserting) {
    // Without caching the statement runs at once, with the buffered row's values as the old values
    // for OLD_ parameters.
    if (!m_cached) {
        if (!m_update)
            throw DatasetError(QStringLiteral("Cannot modify a read-only dataset"));
        executeUpdate(inserting ? UpdateSql::Insert : UpdateSql::Modify, posted, current.values);
        return;
    }
    // A cached insert records an undo step, so cancelUpdates can remove the row by its id.
    if (inserting) {
        posted.status = UpdateStatus::Inserted;
        posted.original.clear();
        posted.seq = nextSeq();
        UndoStep step;
        step.inserted = true;
        step.rowId = posted.id;
        m_undo.push_back(std::move(step));
    } else if (current.status == UpdateStatus::Unmodified) {
        posted.status = UpdateStatus::Modified;
        posted.original = current.values;
        posted.seq = nextSeq();
    }
}

void Dataset::doDelete(Row& row) {
    if (!m_cached) {
        if (!m_update)
            throw DatasetError(QStringLiteral("Cannot modify a read-only dataset"));
        executeUpdate(UpdateSql::Delete, row, row.values);
        return;
    }
    // Every cached delete records the row and its index, so cancelUpdates can put it back in
    // place, even a never-written inserted row.
    UndoStep step;
    step.rowId = row.id;
    step.index = currentIndex();
    step.row = row;
    m_undo.push_back(std::move(step));
    if (row.status == UpdateStatus::Inserted)
        return; // never written: nothing to delete
    // The copy kept in m_deleted carries the original values. A row already Modified keeps the seq
    // of its first change.
    Row gone = row;
    if (gone.status == UpdateStatus::Unmodified) {
        gone.original = gone.values;
        gone.seq = nextSeq();
    }
    gone.status = UpdateStatus::Deleted;
    m_deleted.push_back(std::move(gone));
}

void Dataset::setCachedUpdates(bool cached) {
    if (cached == m_cached)
        return;
    // updatesPending counts m_deleted and any buffered row whose status is not Unmodified.
    if (updatesPending())
        throw DatasetError(QStringLiteral("Cannot change cached updates while changes are pending"));
    m_cached = cached;
}

bool Dataset::updatesPending() const {
    if (!m_deleted.empty())
        return true;
    const auto& rs = rows();
    return std::any_of(rs.begin(), rs.end(),
                       [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

void Dataset::applyUpdates() {
    applyUpdates(true);
}

void Dataset::applyUpdates(bool ownSavepoint) {
    if (!m_cached)
        throw DatasetError(QStringLiteral("Cached updates not enabled"));
    if (!isActive())
        return;
    if (isEditing())
        post();
    // Collects changed buffer rows and deleted rows, then sorts them by seq so writes replay in
    // the order first made. A modify with seq 3, an insert with seq 4 and a delete with seq 5 are
    // written in that order.
    std::vector<const Row*> pending;
    for (const Row& r : rows())
        if (r.status != UpdateStatus::Unmodified)
            pending.push_back(&r);
    for (const Row& r : m_deleted)
        pending.push_back(&r);
    if (pending.empty())
        return;
    if (!m_update)
        throw DatasetError(QStringLiteral("Cannot apply updates without an update object"));
    std::sort(pending.begin(), pending.end(), [](const Row* a, const Row* b) { return a->seq < b->seq; });

    // All or nothing: a failure leaves neither half-written rows in the transaction nor a cache
    // that no longer matches the database.
    std::optional<Savepoint> savepoint;
    if (ownSavepoint)
        savepoint.emplace(*m_transaction, QStringLiteral("VELMORA_APPLY"));
    // An exception from any write leaves before release and commitUpdates, so the cache keeps
    // every status and original value.
    for (const Row* r : pending) {
        switch (r->status) {
        case UpdateStatus::Inserted:
            executeUpdate(UpdateSql::Insert, *r, {});
            break;
        case UpdateStatus::Modified:
            executeUpdate(UpdateSql::Modify, *r, r->original);
            break;
        case UpdateStatus::Deleted:
            executeUpdate(UpdateSql::Delete, *r, r->original);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
    }
    if (savepoint)
        savepoint->release();
    commitUpdates();
}

void Dataset::commitUpdates() {
    for (Row& r : rows()) {
        r.status = UpdateStatus::Unmodified;
        r.original.clear();
        r.seq = 0;
    }
    m_deleted.clear();
    m_undo.clear();
}

void Dataset::cancelUpdates() {
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    if (!updatesPending())
        return;
    notifyAboutToReset();
    auto& rs = rows();
    // Replays undo steps newest first. Inserted rows are removed by id, and deleted rows go back
    // to the index they left, clamped to the buffer size. The order matters: from A B C D,
    // deleting at 2 twice leaves A B, and reinserting D then C at 2 restores A B C D.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        if (it->inserted) {
            const auto found =
                std::find_if(rs.begin(), rs.end(), [&](const Row& r) { return r.id == it->rowId; });
            if (found != rs.end())
                rs.erase(found);
        } else {
            const int at = std::clamp(it->index, 0, static_cast<int>(rs.size()));
            rs.insert(rs.begin() + at, std::move(it->row));
        }
    }
    // Modified rows get their original values back, and every calculated cache is marked stale
    // because values changed.
    for (Row& r : rs) {
        if (!r.original.isEmpty())
            r.values = r.original;
        r.original.clear();
        r.status = UpdateStatus::Unmodified;
        r.seq = 0;
        r.calcValid = false;
    }
    m_deleted.clear();
    m_undo.clear();
    const int n = static_cast<int>(rs.size());
    // The current index is kept when still in range and clamped otherwise; an empty buffer has no
    // current row.
    setCurrentIndex(n == 0 ? -1 : std::clamp(currentIndex(), 0, n - 1));
    setBofEof(n == 0 || currentIndex() == 0, n == 0);
    notifyReset();
    notifyRecord();
}

// ---- statements that return no rows ----

bool Dataset::routeTransactionControl() {
    // Matches the whole text: "commit" or "rollback", optional "work", optional "retain" or
    // "retaining", and a trailing semicolon, in any case. "Commit Work Retaining;" commits
    // retaining.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(commit|rollback)(\s+work)?(\s+(retain|retaining))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(m_sql);
    if (!m.hasMatch())
        return false;
    const bool commit = m.captured(1).compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0;
    const bool retain = !m.captured(3).isEmpty();
    m_rowsAffected = 0;
    // Nothing started means nothing to end.
    if (!m_transaction->inTransaction())
        return true;
    if (commit)
        retain ? m_transaction->commitRetaining() : m_transaction->commit();
    else
        retain ? m_transaction->rollbackRetaining() : m_transaction->rollback();
    return true;
}

void Dataset::execSql() {
    checkInactive();
    // Sent to Firebird these would end the transaction behind the Transaction object's back.
    if (routeTransactionControl())
        return;
    // Binding goes through bindParams, so own values and master values apply as they do for a
    // select.
    m_statement->setTransaction(*m_transaction);
    bindParams();
    m_statement->execute();
    m_rowsAffected = m_statement->rowsAffected();
    m_statement->close();
}

// Returns the existing data field of that name when there is one, so repeated calls and doOpen
// share one object. A new field has unknown type until an open sets it.
Field& Dataset::defineField(const QString& name) {
    if (Field* f = findOwnedField(name, true))
        return *f;
    return *ownField(std::unique_ptr<Field>(new Field(*this, name, FieldKind::Data, ColumnType::Unknown)));
}
