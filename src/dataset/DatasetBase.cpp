/*
 * Implements the row buffer that datasets share. Rows are read lazily through the subclass's
 * doFetch into m_rows with m_cur as the current row, and edit or insert works on a copy in m_edit
 * that post writes back through doPost. Field values come from readRow, which prefers a RowContext
 * row, then the edit copy, then the current row; calculated values are cached per row and computed
 * by onCalcFields on a copy. Buffer changes go through appendRows, insertRow, removeRow or the
 * reset pair so observers hear of them before and after, and all but appendRows clear the key
 * indexes that locate hashes.
 */
#include "DatasetBase.h"

#include "DatasetError.h"
#include "DatasetObserver.h"
#include "FieldRequired.h"

#include <algorithm>

namespace {

bool isDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// Whether a row's value matches a searched one already converted to the field's type.
bool matches(const Field& field, const QVariant& rowValue, const QVariant& wanted, LocateOptions options) {
    // A null wanted value matches only null, and a null row value matches nothing else.
    if (wanted.isNull())
        return rowValue.isNull();
    if (rowValue.isNull())
        return false;
    // Text compares as strings under the locate options; with partialKey, "Ab" matches "Abbot",
    // and with caseInsensitive also "abbot".
    if (field.isText()) {
        const QString a = rowValue.toString();
        const QString b = wanted.toString();
        const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
    // A decimal on either side converts both values to Decimal before comparing.
    if (isDecimal(rowValue) || isDecimal(wanted))
        return Decimal::fromVariant(rowValue) == Decimal::fromVariant(wanted);
    // A field of unknown type also matches when both values print the same, so integer 5 matches
    // the string "5".
    if (field.type() == ColumnType::Unknown)
        return QVariant::compare(rowValue, wanted) == QPartialOrdering::Equivalent ||
               rowValue.toString() == wanted.toString();
    return QVariant::compare(rowValue, wanted) == QPartialOrdering::Equivalent;
}

// The hash key of a value of a data field, in the form matches() compares it; false for values it
// compares otherwise.
bool appendKey(QString& key, const Field& field, const QVariant& v) {
    // Unknown-type fields also compare by text in matches(), which a typed key cannot reproduce,
    // so they are not hashed.
    if (field.type() == ColumnType::Unknown)
        return false;
    QString part;
    if (v.isNull()) {
        part = QStringLiteral("n");
    } else if (field.isText()) {
        part = u's' + v.toString();
    } else if (isDecimal(v)) {
        part = u'd' + v.value<Decimal>().normalized().toString();
    } else {
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // matches() compares an integer in a Numeric field as a decimal, so an integer key
            // could miss an equal decimal; returning false makes the caller scan instead.
            if (field.type() == ColumnType::Numeric)
                return false; // compared as a decimal
            part = u'i' + QString::number(v.toLongLong());
            break;
        case QMetaType::QDate:
            part = u'D' + QString::number(v.toDate().toJulianDay());
            break;
        case QMetaType::QDateTime:
            part = u'M' + QString::number(v.toDateTime().toMSecsSinceEpoch());
            break;
        case QMetaType::QTime:
            part = u'T' + QString::number(v.toTime().msecsSinceStartOfDay());
            break;
        // Other value types have no key form here; false makes the caller fall back to a scan.
        default:
            return false;
        }
    }
    key += QString::number(part.size()) + u':' + part;
    return true;
}

} // namespace

DatasetBase::DatasetBase() = default;

// Observers are told while the dataset is still whole, so a DataSource clears its pointer and
// reports Inactive.
DatasetBase::~DatasetBase() {
    forEachObserver([](DatasetObserver* o) { o->datasetDestroyed(); });
}

template <typename F> void DatasetBase::forEachObserver(F f) {
    // Copy: an observer may detach itself while being told.
    const QList<DatasetObserver*> observers = m_observers;
    for (DatasetObserver* o : observers)
        if (m_observers.contains(o))
            f(o);
}

// A duplicate registration is ignored, so each observer hears each event once.
void DatasetBase::addObserver(DatasetObserver* observer) {
    if (!m_observers.contains(observer))
        m_observers.append(observer);
}

void DatasetBase::removeObserver(DatasetObserver* observer) {
    m_observers.removeAll(observer);
}

void DatasetBase::fire(const Event& handler) {
    if (handler)
        handler(*this);
}

DatasetState DatasetBase::state() const {
    // While onCalcFields runs (m_calcDepth > 0), the dataset reports CalcFields instead of its
    // stored state.
    return m_calcDepth > 0 ? DatasetState::CalcFields : m_state;
}

// ---- fields ----

Field* DatasetBase::findField(const QString& name) const {
    // Search order: the open layout, then owned calculated and lookup fields not yet laid out,
    // then, while closed, any defined data field. An open dataset reports a defined data field
    // missing from its result as not found.
    for (Field* f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    // Defined but not in the open layout (yet).
    for (const auto& f : m_owned)
        if (f->m_kind != FieldKind::Data && f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    if (!isActive())
        return findOwnedField(name, true);
    return nullptr;
}

Field& DatasetBase::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

Field* DatasetBase::findOwnedField(const QString& name, bool dataOnly) const {
    for (const auto& f : m_owned)
        if ((!dataOnly || f->m_kind == FieldKind::Data) &&
            f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// m_owned holds unique_ptrs, so the returned pointer stays valid as more fields are added.
Field* DatasetBase::ownField(std::unique_ptr<Field> field) {
    m_owned.push_back(std::move(field));
    return m_owned.back().get();
}

Field& DatasetBase::addCalculatedField(const QString& name, ColumnType type, int size) {
    // Only while closed, because layoutFields at the next open gives the field its position and
    // calc slot; a duplicate of any kind throws.
    checkInactive();
    if (findOwnedField(name, false))
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    return *ownField(std::unique_ptr<Field>(new Field(*this, name, FieldKind::Calculated, type, size)));
}

Field& DatasetBase::addLookupField(const QString& name, ColumnType type, const QString& keyFields,
                                   DatasetBase* lookupDataset, const QString& lookupKeyFields,
                                   const QString& resultField, int size) {
    checkInactive();
    if (findOwnedField(name, false))
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    Field* f = ownField(std::unique_ptr<Field>(new Field(*this, name, FieldKind::Lookup, type, size)));
    f->m_keyFields = keyFields;
    f->m_lookupDataset = lookupDataset;
    f->m_lookupKeyFields = lookupKeyFields;
    f->m_lookupResultField = resultField;
    // Lookup fields are read-only, and setFieldValue refuses them in any case.
    f->m_readOnly = true;
    return *f;
}

void DatasetBase::layoutFields(const QList<Field*>& dataFields) {
    // Resets every owned field first, so data fields absent from this result read as null.
    for (const auto& f : m_owned)
        f->m_dataIndex = -1;
    m_fields = dataFields;
    for (int i = 0; i < dataFields.size(); ++i)
        dataFields[i]->m_dataIndex = i;
    m_dataCount = static_cast<int>(dataFields.size());
    m_calcCount = 0;
    // Calculated and lookup fields follow the data fields in definition order, and only calculated
    // ones get a calc slot. Columns A and B plus calculated C and lookup L give A at data index 0,
    // B at 1, C at calc index 0, and the field list A, B, C, L.
    for (const auto& f : m_owned) {
        if (f->m_kind == FieldKind::Data)
            continue;
        m_fields.append(f.get());
        if (f->m_kind == FieldKind::Calculated)
            f->m_calcIndex = m_calcCount++;
    }
}

QList<Field*> DatasetBase::fieldList(const QString& names) const {
    QList<Field*> out;
    // Names are split on ';' and trimmed, with empty pieces skipped, so "ID; NAME" gives two
    // fields; an unknown name throws from fieldByName.
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        out << &fieldByName(n.trimmed());
    return out;
}

// ---- values ----

DatasetBase::Row* DatasetBase::readRow() {
    // A RowContext, set while computing calculated fields, lookups or valueAt, overrides
    // everything, so field.value() reads that row.
    if (m_context)
        return m_context;
    if (isEditing())
        return &m_edit;
    if (m_cur >= 0 && m_cur < static_cast<int>(m_rows.size()))
        return &m_rows[m_cur];
    return nullptr;
}

QVariant DatasetBase::fieldValue(const Field& field) {
    Row* row = readRow();
    if (!row)
        return {};
    switch (field.m_kind) {
    case FieldKind::Data:
        // A data field missing from the current result yields null.
        return field.m_dataIndex < 0 ? QVariant() : row->values.value(field.m_dataIndex);
    case FieldKind::Calculated:
        return calcValues(*row).value(field.m_calcIndex);
    case FieldKind::Lookup: {
        // The context makes the key fields read this row even when it is not the current one.
        RowContext ctx(*this, row);
        return lookupValue(field);
    }
    }
    return {};
}

QVariant DatasetBase::fieldOldValue(const Field& field) {
    if (field.m_kind != FieldKind::Data)
        return fieldValue(field);
    Row* row = readRow();
    if (!row || field.m_dataIndex < 0)
        return {};
    // A cached change keeps the values as read in original. Otherwise, while editing, the old
    // value is the buffered row's, an inserting row has none, and a browsed row's old value is its
    // current one.
    if (!row->original.isEmpty())
        return row->original.value(field.m_dataIndex);
    if (row == &m_edit) {
        if (m_state == DatasetState::Insert)
            return {};
        return m_rows[m_cur].values.value(field.m_dataIndex);
    }
    return row->values.value(field.m_dataIndex);
}

void DatasetBase::setFieldValue(Field& field, const QVariant& value) {
    if (field.m_kind == FieldKind::Lookup)
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));
    if (field.m_kind == FieldKind::Calculated) {
        // A calculated field can be set from onCalcFields, on the context row, or during edit;
        // while browsing there is no row to write it to.
        Row* row = m_calcDepth > 0 ? m_context : (isEditing() ? &m_edit : nullptr);
        if (!row)
            throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
        if (row->calc.size() < m_calcCount)
            row->calc.resize(m_calcCount);
        row->calc[field.m_calcIndex] = field.convert(value);
        return;
    }
    if (m_calcDepth > 0 || !isEditing())
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.m_readOnly)
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));
    if (field.m_dataIndex < 0)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(field.fieldName()));
    // convert may throw for a value the field cannot hold, before anything changes.
    const QVariant converted = field.convert(value);
    const QVariant previous = m_edit.values.value(field.m_dataIndex);
    m_edit.values.set(field.m_dataIndex, converted);
    // onValidate sees the new value in place; if it throws, the previous value is put back and the
    // exception propagates.
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            m_edit.values.set(field.m_dataIndex, previous);
            throw;
        }
    }
    // The row is marked modified and its calculated values stale before onChange and observers
    // run, so they read fresh calculations.
    m_modified = true;
    m_edit.calcValid = false;
    if (field.onChange)
        field.onChange(field);
    forEachObserver([&](DatasetObserver* o) { o->datasetFieldChanged(field); });
}

QList<QVariant> DatasetBase::calcValues(Row& row) {
    if (m_calcCount == 0)
        return {};
    // A row already being calculated returns its partial values, so the handler can read
    // calculated fields it has set without recursing.
    if (row.calcValid || row.calculating)
        return row.calc;
    // The handler works on a copy: it may make this dataset read rows, which moves the buffer.
    const bool isEdit = &row == &m_edit;
    const quint64 id = row.id;
    // Index and id let relocate find the row again after the handler moved the buffer: first at
    // the old index if the id still matches there, then by scanning for the id. A row that
    // disappeared gets no cache.
    const std::ptrdiff_t hint = isEdit ? -1 : &row - m_rows.data();
    Row work = row;
    work.calc = QList<QVariant>(m_calcCount);
    work.calculating = true; // the handler reading its own fields gets what it has set so far
    const auto relocate = [&]() -> Row* {
        if (isEdit)
            return &m_edit;
        if (hint >= 0 && hint < static_cast<std::ptrdiff_t>(m_rows.size()) && m_rows[hint].id == id)
            return &m_rows[hint];
        for (Row& r : m_rows)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    if (onCalcFields) {
        row.calculating = true;
        RowContext ctx(*this, &work);
        ++m_calcDepth;
        try {
            onCalcFields(*this);
        } catch (...) {
            // On failure the row is unmarked but its cache stays invalid, so the next read
            // calculates again.
            --m_calcDepth;
            if (Row* r = relocate())
                r->calculating = false;
            throw;
        }
        --m_calcDepth;
    }
    if (Row* r = relocate()) {
        r->calc = work.calc;
        r->calculating = false;
        r->calcValid = true;
    }
    // The computed values are returned even when the row no longer exists.
    return work.calc;
}

void DatasetBase::invalidateCalc() {
    for (Row& r : m_rows)
        r.calcValid = false;
    m_edit.calcValid = false;
}

QVariant DatasetBase::lookupValue(const Field& field) {
    DatasetBase* source = field.m_lookupDataset;
    if (!source || !source->isActive())
        return {};
    QVariantList keys;
    for (Field* k : fieldList(field.m_keyFields)) {
        const QVariant v = k->value();
        // Any null key gives a null result without searching.
        if (v.isNull())
            return {};
        keys << v;
    }
    // One key field passes its value alone and several pass a list, matching how lookup() splits
    // them.
    return source->lookup(field.m_lookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys),
                          field.m_lookupResultField);
}

QVariant DatasetBase::valueAt(int row, const Field& field) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    // The current row during edit reads the edit copy, so grids show the typed values.
    Row* r = (row == m_cur && isEditing()) ? &m_edit : &m_rows[row];
    RowContext ctx(*this, r);
    return field.value();
}

QString DatasetBase::displayTextAt(int row, const Field& field) {
    return field.displayTextOf(valueAt(row, field));
}

int DatasetBase::findRow(const QList<Field*>& fields, const QVariantList& values, LocateOptions options) {
    if (fields.size() != values.size())
        throw DatasetError(QStringLiteral("Locate needs one value per field"));
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        try {
            // Search values are converted to each field's type once, with text fields taking the
            // string form so partial and case-insensitive comparison work. A value the field
            // cannot hold means no row can match.
            wanted << (fields[i]->isText() ? QVariant(values[i].toString()) : fields[i]->convert(values[i]));
        } catch (const DatasetError&) {
            return -1; // a value the field cannot hold matches no row
        }
        // A null searched in a text field would have become an empty string; it is set back to
        // null so it matches only nulls.
        if (fields[i]->isText() && values[i].isNull())
            wanted.last() = QVariant();
    }
    // The hash index serves exact matches only, and not during edit, when valueAt reads the
    // current row from the edit copy rather than the hashed values. -2 means the search cannot be
    // indexed, so a scan follows.
    if (!options.partialKey && !options.caseInsensitive && !isEditing()) {
        const int r = findIndexedRow(fields, wanted);
        if (r != -2)
            return r;
    }
    // Linear scan that fetches 64 rows whenever it runs past the buffer; -1 once every row is read
    // without a match.
    for (int r = 0;; ++r) {
        if (r >= static_cast<int>(m_rows.size()) && fetchRows(64) == 0)
            return -1;
        bool all = true;
        for (int i = 0; i < fields.size() && all; ++i)
            all = matches(*fields[i], valueAt(r, *fields[i]), wanted[i], options);
        if (all)
            return r;
    }
}

int DatasetBase::findIndexedRow(const QList<Field*>& fields, const QVariantList& wanted) {
    QString key;
    // The wanted key is built first. A field that is not a laid-out data field, or a value without
    // a key form, falls back to the scan.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i]->m_kind != FieldKind::Data || fields[i]->m_dataIndex < 0 ||
            !appendKey(key, *fields[i], wanted[i]))
            return -2;
    // One index per distinct field list, kept until a buffer change clears m_keyIndexes. covered
    // counts the leading rows already hashed, so each call hashes only rows read since the last
    // one.
    auto index = std::find_if(m_keyIndexes.begin(), m_keyIndexes.end(),
                              [&](const KeyIndex& k) { return k.fields == fields; });
    if (index == m_keyIndexes.end()) {
        m_keyIndexes.push_back({fields, {}, 0});
        index = m_keyIndexes.end() - 1;
    }
    const size_t which = static_cast<size_t>(index - m_keyIndexes.begin());
    for (;;) {
        // Reading rows may drop the indexes (an observer changing the rows): look it up again.
        if (which >= m_keyIndexes.size() || m_keyIndexes[which].fields != fields)
            return -2;
        KeyIndex& k = m_keyIndexes[which];
        const int n = static_cast<int>(m_rows.size());
        for (; k.covered < n; ++k.covered) {
            QString rowKey;
            bool hashable = true;
            for (Field* f : fields)
                hashable = hashable && appendKey(rowKey, *f, m_rows[k.covered].values.value(f->m_dataIndex));
            // A row value with no key form could hide a match from the hash, so this index is
            // dropped and the scan decides.
            if (!hashable) {
                m_keyIndexes.erase(m_keyIndexes.begin() + static_cast<std::ptrdiff_t>(which));
                return -2;
            }
            if (!k.first.contains(rowKey)) // the first row with the key is the one found
                k.first.insert(rowKey, k.covered);
        }
        const auto it = k.first.constFind(key);
        if (it != k.first.constEnd())
            return it.value();
        // Not among the rows read: 64 more are read and hashed on the next pass, and -1 is
        // returned once the cursor is exhausted.
        if (fetchRows(64) == 0)
            return -1;
    }
}

bool DatasetBase::locate(const QString& fields, const QVariant& values, LocateOptions options) {
    checkActive();
    // A pending edit is posted or cancelled first. The cursor moves only on a match, so a failed
    // search leaves the position unchanged.
    checkBrowseMode();
    const QList<Field*> keys = fieldList(fields);
    // One field takes the value itself; several expect a list with one value per field.
    const QVariantList vals = keys.size() == 1 ? QVariantList{values} : values.toList();
    const int r = findRow(keys, vals, options);
    if (r < 0)
        return false;
    fire(beforeScroll);
    m_cur = r;
    m_bof = m_eof = false;
    notifyRecord();
    fire(afterScroll);
    return true;
}

QVariant DatasetBase::lookup(const QString& keyFields, const QVariant& keyValues,
                             const QString& resultField) {
    if (!isActive())
        return {};
    const QList<Field*> keys = fieldList(keyFields);
    const QVariantList vals = keys.size() == 1 ? QVariantList{keyValues} : keyValues.toList();
    // Reads through valueAt and never moves the current row; an unknown result field throws, and
    // no match gives null.
    Field& result = fieldByName(resultField);
    const int r = findRow(keys, vals, {});
    return r < 0 ? QVariant() : valueAt(r, result);
}

// ---- open and close ----

void DatasetBase::checkActive() const {
    if (!isActive())
        throw DatasetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DatasetBase::checkInactive() const {
    if (isActive())
        throw DatasetError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void DatasetBase::open() {
    if (isActive())
        return;
    fire(beforeOpen);
    notifyAboutToReset();
    m_rows.clear();
    m_edit = Row();
    m_cur = -1;
    m_modified = false;
    m_allFetched = false;
    try {
        // doOpen builds the fields and the cursor. One row is fetched at once, so emptiness and
        // the first row are known immediately.
        doOpen();
        Row first;
        if (doFetch(first)) {
            first.id = nextRowId();
            m_rows.push_back(std::move(first));
        } else {
            m_allFetched = true;
        }
    } catch (...) {
        m_rows.clear();
        m_allFetched = true;
        try {
            doClose();
        } catch (...) {
        }
        notifyReset();
        throw;
    }
    m_state = DatasetState::Browse;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // generation counts opens and rereads; detail datasets and postAndApply compare it to notice
    // that the rows were read anew.
    ++m_generation;
    notifyReset();
    notifyState();
    notifyRecord();
    fire(afterOpen);
    if (!isEmpty())
        fire(afterScroll);
}

void DatasetBase::close() {
    if (!isActive())
        return;
    fire(beforeClose);
    notifyAboutToReset();
    // State and buffer are reset before doClose, so the dataset is closed and observers are told
    // even if doClose throws.
    m_state = DatasetState::Inactive;
    m_rows.clear();
    m_edit = Row();
    m_cur = -1;
    m_bof = m_eof = true;
    m_allFetched = true;
    m_modified = false;
    try {
        doClose();
    } catch (...) {
        notifyReset();
        notifyState();
        throw;
    }
    notifyReset();
    notifyState();
    notifyRecord();
    fire(afterClose);
}

void DatasetBase::reopenQuietly() {
    checkActive();
    // Remembers the current row's first-column value and its index, to come back near it after the
    // reread.
    const QVariant key =
        (m_cur >= 0 && !m_fields.isEmpty() && m_dataCount > 0) ? m_rows[m_cur].values.value(0) : QVariant();
    const int rec = m_cur;
    notifyAboutToReset();
    m_rows.clear();
    m_edit = Row();
    m_cur = -1;
    m_modified = false;
    m_allFetched = false;
    m_state = DatasetState::Browse;
    try {
        doClose();
        doOpen();
        Row first;
        if (doFetch(first)) {
            first.id = nextRowId();
            m_rows.push_back(std::move(first));
        } else {
            m_allFetched = true;
        }
    } catch (...) {
        m_state = DatasetState::Inactive;
        m_rows.clear();
        m_allFetched = true;
        notifyReset();
        notifyState();
        throw;
    }
    ++m_generation;
    notifyReset();
    int target = -1;
    // First looks for the same first-column value, fetching as needed: on a row with ID 42, rows
    // are read until ID 42 appears, wherever it now sits.
    if (!key.isNull() && m_dataCount > 0) {
        for (int r = 0;; ++r) {
            if (r >= static_cast<int>(m_rows.size()) && fetchRows(64) == 0)
                break;
            if (matches(*m_fields[0], m_rows[r].values.value(0), key, {})) {
                target = r;
                break;
            }
        }
    }
    // Failing that, returns to the same index, or to the last row if the result is shorter: index
    // 10 with 7 rows lands on 6.
    if (target < 0 && rec >= 0) {
        while (static_cast<int>(m_rows.size()) <= rec && fetchRows(64) > 0) {
        }
        target = std::min(rec, static_cast<int>(m_rows.size()) - 1);
    }
    m_cur = m_rows.empty() ? -1 : std::max(target, 0);
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notifyState();
    notifyRecord();
}

// ---- fetching ----

int DatasetBase::fetchRows(int count) {
    // An observer asking for rows while it hears of rows being added gets none: they would be
    // put in before the ones being announced.
    if (!isActive() || m_allFetched || count <= 0 || m_fetching)
        return 0;
    // The Done guard resets m_fetching on every exit, exceptions included.
    m_fetching = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_fetching};
    std::vector<Row> batch;
    // The reservation is capped at 1024, so a huge count does not allocate up front.
    batch.reserve(std::min(count, 1024));
    try {
        while (static_cast<int>(batch.size()) < count) {
            Row r;
            if (!doFetch(r)) {
                m_allFetched = true;
                break;
            }
            r.id = nextRowId();
            batch.push_back(std::move(r));
        }
    } catch (...) {
        // Rows read before a fetch error are still added, so none of them are lost from the
        // cursor.
        appendRows(std::move(batch));
        throw;
    }
    const int n = static_cast<int>(batch.size());
    appendRows(std::move(batch));
    return n;
}

void DatasetBase::fetchAll() {
    // Reads batches of 4096 until one comes back empty, which also sets m_allFetched.
    while (fetchRows(4096) > 0) {
    }
}

// ---- navigation ----

void DatasetBase::first() {
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    if (m_rows.empty())
        fetchRows(1);
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyRecord();
    fire(afterScroll);
}

void DatasetBase::last() {
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    // Reads every remaining row; an empty result leaves m_cur at -1 with both bof and eof set.
    fetchAll();
    m_cur = static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
    notifyRecord();
    fire(afterScroll);
}

int DatasetBase::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    fire(beforeScroll);
    // Moving toward an edge already reached returns 0 without moving.
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    m_bof = m_eof = false;
    int moved = 0;
    while (distance > 0) {
        // Forward steps fetch one row at a time past the buffer, and running out sets eof:
        // moveBy(5) from row 8 of 10, with no more rows to read, moves 1 and sets eof.
        if (m_cur + 1 < static_cast<int>(m_rows.size()) || fetchRows(1) > 0) {
            ++m_cur;
            --distance;
            ++moved;
        } else {
            m_eof = true;
            break;
        }
    }
    while (distance < 0) {
        if (m_cur > 0) {
            --m_cur;
            ++distance;
            ++moved;
        } else {
            m_bof = true;
            break;
        }
    }
    notifyRecord();
    fire(afterScroll);
    return moved;
}

void DatasetBase::setRecNo(int recNo) {
    checkActive();
    if (recNo != this->recNo())
        moveBy(recNo - this->recNo());
}

// ---- editing ----

void DatasetBase::checkCanModify() const {
    if (!canModify())
        throw DatasetError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DatasetBase::checkBrowseMode() {
    if (!isEditing())
        return;
    // Controls first write their typed text; then a modified row is posted and an untouched one
    // cancelled. If post throws, the dataset stays in edit.
    forEachObserver([](DatasetObserver* o) { o->datasetUpdateData(); });
    if (m_modified)
        post();
    else
        cancel();
}

void DatasetBase::insert() {
    beginInsert(false);
}

void DatasetBase::append() {
    beginInsert(true);
}

void DatasetBase::beginInsert(bool appending) {
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(beforeInsert);
    fire(beforeScroll);
    // Appending reads every row, so the new row goes after the last one.
    if (appending)
        fetchAll();
    const int previous = m_cur;
    const bool oldBof = m_bof;
    const bool oldEof = m_eof;
    // insert places the row before the current one, at index 0 in an empty buffer.
    const int at = appending ? static_cast<int>(m_rows.size()) : std::max(m_cur, 0);
    Row r;
    r.id = nextRowId();
    r.values = RowValues(m_dataCount);
    // The buffer gets a placeholder copy so observers show a row, while m_edit holds the values
    // typed.
    insertRow(at, Row(r));
    m_insertPrevious = previous;
    m_cur = at;
    m_edit = std::move(r);
    m_state = DatasetState::Insert;
    m_bof = false;
    m_eof = appending;
    notifyState();
    try {
        fire(onNewRecord);
    } catch (...) {
        m_state = DatasetState::Browse;
        m_edit = Row();
        removeRow(at);
        m_cur = previous;
        m_bof = oldBof;
        m_eof = oldEof;
        m_modified = false;
        notifyState();
        notifyRecord();
        throw;
    }
    m_modified = false;
    notifyRecord();
    fire(afterInsert);
    fire(afterScroll);
}

void DatasetBase::edit() {
    checkActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.empty()) {
        insert();
        return;
    }
    checkCanModify();
    fire(beforeEdit);
    m_edit = m_rows[m_cur];
    m_edit.calcValid = false;
    m_state = DatasetState::Edit;
    m_modified = false;
    notifyState();
    notifyRecord();
    fire(afterEdit);
}

void DatasetBase::checkRequired() {
    for (Field* f : m_fields) {
        // Read-only fields and data fields missing from the result are skipped; the first null
        // required field throws.
        if (f->m_kind != FieldKind::Data || !f->m_required || f->m_readOnly || f->m_dataIndex < 0)
            continue;
        if (m_edit.values.value(f->m_dataIndex).isNull())
            throw FieldRequired(f->fieldName(), f->displayLabel());
    }
}

void DatasetBase::post() {
    checkActive();
    if (!isEditing())
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    forEachObserver([](DatasetObserver* o) { o->datasetUpdateData(); });
    fire(beforePost);
    if (!isEditing())
        return; // the handler posted or cancelled the row itself
    checkRequired();
    const bool inserting = m_state == DatasetState::Insert;
    Row posted = m_edit;
    // doPost sees the edit copy and the row as buffered. If it throws, the dataset stays in edit
    // with m_edit intact.
    doPost(posted, m_rows[m_cur], inserting);
    posted.calcValid = false;
    m_rows[m_cur] = std::move(posted);
    ++m_posts;
    // Posted values change what the key indexes hashed, so all of them are dropped.
    m_keyIndexes.clear();
    m_edit = Row();
    m_state = DatasetState::Browse;
    m_modified = false;
    // positionAfterPost may give the row another index; the row is moved there and m_cur follows
    // it.
    const int to = positionAfterPost(m_cur);
    if (to != m_cur) {
        moveRow(m_cur, to);
        m_cur = to;
    }
    notifyRowsChanged(m_cur, m_cur);
    notifyState();
    notifyRecord();
    fire(afterPost);
}

DatasetBase::PendingEdit DatasetBase::pendingEdit() const {
    PendingEdit p;
    p.state = m_state;
    if (!isEditing())
        return p;
    p.edit = m_edit;
    p.buffered = m_rows[m_cur];
    p.index = m_cur;
    p.insertPrevious = m_insertPrevious;
    p.bof = m_bof;
    p.eof = m_eof;
    p.modified = m_modified;
    return p;
}

void DatasetBase::restorePendingEdit(const PendingEdit& p) {
    if (p.state != DatasetState::Edit && p.state != DatasetState::Insert)
        return;
    // Finds the edited row by id. If it is gone, its buffered copy is put back at the old index,
    // clamped; otherwise it is moved back to that index when the index is valid and its buffered
    // values restored.
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.id == p.edit.id; });
    int at = static_cast<int>(found - m_rows.begin());
    if (found == m_rows.end()) {
        at = std::clamp(p.index, 0, static_cast<int>(m_rows.size()));
        insertRow(at, Row(p.buffered));
    } else {
        if (at != p.index && p.index >= 0 && p.index < static_cast<int>(m_rows.size())) {
            moveRow(at, p.index);
            at = p.index;
        }
        m_rows[at] = p.buffered;
    }
    m_cur = at;
    m_edit = p.edit;
    m_edit.calcValid = false;
    m_state = p.state;
    m_insertPrevious = p.insertPrevious;
    m_bof = p.bof;
    m_eof = p.eof;
    m_modified = p.modified;
    notifyRowsChanged(m_cur, m_cur);
    notifyState();
    notifyRecord();
}

void DatasetBase::cancelSilently() {
    if (m_state == DatasetState::Insert) {
        m_state = DatasetState::Browse;
        m_edit = Row();
        removeRow(m_cur);
        const int n = static_cast<int>(m_rows.size());
        // After an insert is cancelled, the cursor returns to the row that was current before it,
        // clamped to the new size.
        m_cur = n == 0 ? -1 : std::clamp(m_insertPrevious, 0, n - 1);
        if (n == 0)
            m_bof = m_eof = true;
        else
            m_eof = false;
    } else if (m_state == DatasetState::Edit) {
        m_state = DatasetState::Browse;
        m_edit = Row();
        notifyRowsChanged(m_cur, m_cur);
    }
    m_modified = false;
}

void DatasetBase::cancel() {
    if (!isEditing())
        return;
    fire(beforeCancel);
    cancelSilently();
    notifyState();
    notifyRecord();
    fire(afterCancel);
}

void DatasetBase::deleteRecord() {
    checkActive();
    // Deleting during insert only cancels the unposted row.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    fire(beforeDelete);
    fire(beforeScroll);
    // doDelete runs before the row leaves the buffer, so if it throws, the row and any edit stay.
    doDelete(m_rows[m_cur]);
    if (m_state == DatasetState::Edit) {
        m_state = DatasetState::Browse;
        m_edit = Row();
        m_modified = false;
    }
    removeRow(m_cur);
    if (m_cur >= static_cast<int>(m_rows.size()))
        fetchRows(1); // the next row takes the deleted one's place
    const int n = static_cast<int>(m_rows.size());
    // Deleting the last row moves the cursor to the new last row; an empty buffer leaves -1 with
    // bof and eof set.
    if (m_cur >= n)
        m_cur = n - 1;
    if (m_cur < 0 && n > 0)
        m_cur = 0;
    m_bof = m_eof = n == 0;
    notifyState();
    notifyRecord();
    fire(afterDelete);
    fire(afterScroll);
}

UpdateStatus DatasetBase::updateStatus() const {
    if (m_cur < 0 || m_cur >= static_cast<int>(m_rows.size()))
        return UpdateStatus::Unmodified;
    // An inserting row counts as Inserted even though it is not posted yet.
    if (m_state == DatasetState::Insert)
        return UpdateStatus::Inserted;
    return m_rows[m_cur].status;
}

void DatasetBase::enableControls() {
    // Only the call that balances the last disable tells observers, and calls at zero do nothing.
    if (m_disabled > 0 && --m_disabled == 0)
        forEachObserver([](DatasetObserver* o) { o->datasetControlsEnabled(); });
}

// ---- buffer changes ----

void DatasetBase::appendRows(std::vector<Row>&& rows) {
    if (rows.empty())
        return;
    // Key indexes are kept here: appended rows lie past each index's covered count and are hashed
    // later.
    const int first = static_cast<int>(m_rows.size());
    const int last = first + static_cast<int>(rows.size()) - 1;
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsAboutToBeInserted(first, last); });
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsInserted(first, last); });
}

void DatasetBase::insertRow(int index, Row&& row) {
    // An insert shifts the rows after it, so the row numbers stored in the key indexes go stale
    // and are dropped.
    m_keyIndexes.clear();
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsAboutToBeInserted(index, index); });
    m_rows.insert(m_rows.begin() + index, std::move(row));
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsInserted(index, index); });
}

void DatasetBase::removeRow(int index) {
    m_keyIndexes.clear();
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsAboutToBeRemoved(index, index); });
    m_rows.erase(m_rows.begin() + index);
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsRemoved(index, index); });
}

void DatasetBase::moveRow(int from, int to) {
    // The row is moved out before removal; to then counts positions in the buffer without it.
    Row r = std::move(m_rows[from]);
    removeRow(from);
    insertRow(to, std::move(r));
}

void DatasetBase::resetRows(std::vector<Row>&& rows, int current) {
    notifyAboutToReset();
    m_rows = std::move(rows);
    m_cur = current;
    notifyReset();
}

void DatasetBase::notifyState() {
    forEachObserver([](DatasetObserver* o) { o->datasetStateChanged(); });
}

void DatasetBase::notifyRecord() {
    forEachObserver([](DatasetObserver* o) { o->datasetRecordChanged(); });
}

void DatasetBase::notifyAboutToReset() {
    m_keyIndexes.clear();
    forEachObserver([](DatasetObserver* o) { o->datasetAboutToReset(); });
}

void DatasetBase::notifyReset() {
    forEachObserver([](DatasetObserver* o) { o->datasetReset(); });
}

void DatasetBase::notifyRowsChanged(int first, int last) {
    forEachObserver([&](DatasetObserver* o) { o->datasetRowsChanged(first, last); });
}

void DatasetBase::notifyLayoutChanged() {
    forEachObserver([](DatasetObserver* o) { o->datasetLayoutChanged(); });
}
