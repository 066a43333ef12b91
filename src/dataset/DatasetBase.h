#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "Field.h"
#include "RowValues.h"

class DatasetObserver;

enum class DatasetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // only seen from inside onCalcFields
};

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: the row's value starts with the one searched
};

// What query datasets and memory tables share: fields, a buffer of rows, a current row, the
// browse/edit/insert cycle and the events around it, in the order the business code was written
// against:
//
//   open:    beforeOpen, (open), afterOpen, afterScroll when there are rows
//   close:   beforeClose, (close; a pending edit is dropped), afterClose
//   insert:  [post or cancel of a pending edit], beforeInsert, beforeScroll, onNewRecord,
//            afterInsert, afterScroll
//   edit:    beforeEdit, afterEdit (edit on an empty dataset inserts)
//   post:    beforePost, required-field check, write, afterPost
//   cancel:  beforeCancel, afterCancel
//   delete:  beforeDelete, beforeScroll, (delete), afterDelete, afterScroll
//   moves:   [post or cancel of a pending edit], beforeScroll, afterScroll. next() on the last row
//            sets eof and still fires afterScroll; next() at eof fires beforeScroll only.
//   onCalcFields: when a calculated field of a row is first read after the row changed.
//
// A handler throws Abort to refuse the operation: whatever a before-handler refuses leaves the
// state, the current row and the values as they were. Observers hear of a move before afterScroll
// runs, so detail datasets have re-opened by then.
//
// Row counts, record numbers and eof count only the rows read so far: a query dataset reads rows
// as navigation and views need them, last() reads them all.
class DatasetBase {
public:
    using Event = std::function<void(DatasetBase&)>;

    DatasetBase();
    virtual ~DatasetBase();
    DatasetBase(const DatasetBase&) = delete;
    DatasetBase& operator=(const DatasetBase&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Fields of the open layout (data fields, then calculated and lookup fields).
    const QList<Field*>& fields() const { return m_fields; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const { return *m_fields.at(index); }
    // Case-insensitive; nullptr when absent.
    Field* findField(const QString& name) const;
    // Throws DatasetError "Field 'X' not found".
    Field& fieldByName(const QString& name) const;
    // Defined while the dataset is closed; they follow the data fields in the layout.
    Field& addCalculatedField(const QString& name, ColumnType type, int size = 0);
    Field& addLookupField(const QString& name, ColumnType type, const QString& keyFields,
                          DatasetBase* lookupDataset, const QString& lookupKeyFields,
                          const QString& resultField, int size = 0);

    DatasetState state() const;
    bool isActive() const { return m_state != DatasetState::Inactive; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    // A field was set since edit or insert began (for an insert: since onNewRecord).
    bool isModified() const { return m_modified; }

    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }

    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    // Returns how many rows it moved.
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_rows.empty(); }
    // 1-based position of the current row; 0 when there is none.
    int recNo() const { return m_cur + 1; }
    void setRecNo(int recNo);
    // Rows read so far (the new row of an insert included).
    int recordCount() const { return static_cast<int>(m_rows.size()); }

    // Moves to the first row whose fields (names separated by ";") hold the values (one value, or a
    // QVariantList for several fields). Reads further rows as needed. Fires the scroll events only
    // when a row is found; returns whether one was.
    bool locate(const QString& fields, const QVariant& values, LocateOptions options = {});
    // The resultField of the first row matching, without moving or firing events; null when none
    // matches or the dataset is closed.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultField);

    bool isAllFetched() const { return m_allFetched; }
    // Reads up to `count` more rows into the buffer; returns how many were read.
    int fetchRows(int count);
    void fetchAll();

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit when a field was changed, cancels it otherwise.
    void checkBrowseMode();
    virtual bool canModify() const { return true; }
    UpdateStatus updateStatus() const;

    // While disabled, data sources keep quiet (and detail datasets do not follow); enabling
    // tells them once that everything may have changed. Item models keep following.
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Values of any buffered row, for views (0-based rows). The current row shows its edit buffer.
    QVariant valueAt(int row, const Field& field);
    QString displayTextAt(int row, const Field& field);

    // Grows every time the rows are read anew (open, refresh); detail datasets compare it.
    quint64 generation() const { return m_generation; }

    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);

    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, onNewRecord, afterInsert;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event onCalcFields;

protected:
    struct Row {
        quint64 id = 0;
        RowValues values;         // data fields
        QList<QVariant> calc;     // calculated fields
        QList<QVariant> original; // as read, kept while a cached change is pending
        UpdateStatus status = UpdateStatus::Unmodified;
        quint64 seq = 0; // order of the first pending change
        bool calcValid = false;
        bool calculating = false;
    };

    // Sets up fields and the source of rows; the base then reads the first row.
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Fills `row.values` with the next row of the source; false at its end.
    virtual bool doFetch(Row& /*row*/) { return false; }
    // Writes a posted row. `current` is the row in the buffer as it was before the edit (the empty
    // new row of an insert); `posted` becomes the buffer's row afterwards. Throws to refuse.
    virtual void doPost(Row& posted, const Row& current, bool inserting) = 0;
    // Writes the deletion of a row, before it leaves the buffer. Throws to refuse.
    virtual void doDelete(Row& row) = 0;
    // Where a posted row belongs (an ordered memory table moves it); the row's current index by
    // default.
    virtual int positionAfterPost(int index) { return index; }
    virtual void checkCanModify() const;
    // The pending edit or insert as typed, to come back to when writing it fails after the post.
    struct PendingEdit {
        DatasetState state = DatasetState::Browse;
        Row edit;     // the values typed
        Row buffered; // the buffer's row before the post (the empty new row of an insert)
        int index = -1;
        int insertPrevious = -1;
        bool bof = false;
        bool eof = false;
        bool modified = false;
    };
    PendingEdit pendingEdit() const;
    // Grows each time a post reaches the buffer.
    quint64 postCount() const { return m_posts; }
    // Puts the posted row back as it was and the dataset back in edit or insert with the typing.
    void restorePendingEdit(const PendingEdit& pending);
    // Builds the layout: binds data fields and appends calculated and lookup ones.
    void layoutFields(const QList<Field*>& dataFields);
    Field* ownField(std::unique_ptr<Field> field);
    Field* findOwnedField(const QString& name, bool dataOnly) const;
    const std::vector<std::unique_ptr<Field>>& ownedFields() const { return m_owned; }
    void checkActive() const;
    void checkInactive() const;
    void cancelSilently();

    // Buffer changes with their notices.
    void appendRows(std::vector<Row>&& rows);
    void insertRow(int index, Row&& row);
    void removeRow(int index);
    void moveRow(int from, int to);
    void resetRows(std::vector<Row>&& rows, int current);
    // Callers may change any row: the key indexes start again.
    std::vector<Row>& rows() {
        m_keyIndexes.clear();
        return m_rows;
    }
    const std::vector<Row>& rows() const { return m_rows; }
    int currentIndex() const { return m_cur; }
    void setCurrentIndex(int index) { m_cur = index; }
    void setBofEof(bool bof, bool eof) {
        m_bof = bof;
        m_eof = eof;
    }
    void setAllFetched(bool all) { m_allFetched = all; }
    quint64 nextRowId() { return ++m_lastRowId; }
    quint64 nextSeq() { return ++m_lastSeq; }
    void invalidateCalc();

    void notifyState();
    void notifyRecord();
    void notifyAboutToReset();
    void notifyReset();
    void notifyRowsChanged(int first, int last);
    void notifyLayoutChanged();
    // Reads the rows anew without the open and close events, back on the row with the same first
    // field value (or the same record number). A pending edit is dropped.
    void reopenQuietly();

    // A row whose values the fields read while it is set (views, calculation, lookups).
    class RowContext {
    public:
        RowContext(DatasetBase& ds, Row* row) : m_ds(ds), m_saved(ds.m_context) { ds.m_context = row; }
        ~RowContext() { m_ds.m_context = m_saved; }
        RowContext(const RowContext&) = delete;
        RowContext& operator=(const RowContext&) = delete;

    private:
        DatasetBase& m_ds;
        Row* m_saved;
    };

private:
    friend class Field;

    QVariant fieldValue(const Field& field);
    QVariant fieldOldValue(const Field& field);
    void setFieldValue(Field& field, const QVariant& value);
    Row* readRow();
    QList<QVariant> calcValues(Row& row);
    QVariant lookupValue(const Field& field);
    int findRow(const QList<Field*>& fields, const QVariantList& values, LocateOptions options);
    // The row of the first exact match through a hash of the buffered rows' keys; -2 when the
    // fields or values cannot be hashed (the caller then compares row by row).
    int findIndexedRow(const QList<Field*>& fields, const QVariantList& wanted);
    QList<Field*> fieldList(const QString& names) const;
    void fire(const Event& handler);
    template <typename F> void forEachObserver(F f);
    void beginInsert(bool appending);
    void checkRequired();

    QString m_name;
    int m_tag = 0;
    std::vector<std::unique_ptr<Field>> m_owned;
    QList<Field*> m_fields;
    int m_calcCount = 0;

    DatasetState m_state = DatasetState::Inactive;
    std::vector<Row> m_rows;
    Row m_edit;
    int m_cur = -1;
    int m_insertPrevious = -1; // current row before an insert, to go back to on cancel
    bool m_bof = true;
    bool m_eof = true;
    bool m_allFetched = true;
    bool m_modified = false;
    bool m_fetching = false;
    Row* m_context = nullptr;
    int m_calcDepth = 0;
    int m_disabled = 0;
    quint64 m_lastRowId = 0;
    quint64 m_lastSeq = 0;
    quint64 m_generation = 0;
    quint64 m_posts = 0;
    int m_dataCount = 0;
    QList<DatasetObserver*> m_observers;
    // Exact-match indexes of the buffered rows (first row per key), one per set of key fields,
    // built on the first lookup or locate and extended as rows are read; any other change of the
    // rows drops them.
    struct KeyIndex {
        QList<Field*> fields;
        QHash<QString, int> first;
        int covered = 0; // rows [0, covered) are in `first`
    };
    std::vector<KeyIndex> m_keyIndexes;
};
