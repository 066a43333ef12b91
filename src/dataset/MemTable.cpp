/*
 * Keeps an in-memory table's rows in the order of an optional index field and makes that field
 * unique, working on the row list, edit state and notifications of DatasetBase. Field definitions
 * are gathered while closed and laid out when the table opens. Setting the index name re-sorts the
 * rows of an open table. A post checks the key against every other row, and positionAfterPost
 * tells the base where the posted row now belongs. All three go through compareKeys, so sorting,
 * the duplicate check and positioning agree on which keys are equal.
 */
#include "MemTable.h"

#include "DatasetError.h"

#include <algorithm>

namespace {

bool isDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

} // namespace

Field& MemTable::addField(const QString& name, ColumnType type, int size, bool required) {
    checkInactive();
    if (findOwnedField(name, false))
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    Field* f = ownField(std::unique_ptr<Field>(new Field(*this, name, FieldKind::Data, type, size)));
    f->m_required = required;
    m_definitions << f;
    return *f;
}

Field& MemTable::addNumericField(const QString& name, int precision, int scale, bool required) {
    Field& f = addField(name, ColumnType::Numeric, 0, required);
    f.m_precision = precision;
    f.m_scale = scale;
    return f;
}

Field* MemTable::indexField() const {
    if (m_indexField.isEmpty())
        return nullptr;
    return &fieldByName(m_indexField);
}

void MemTable::setIndexFieldName(const QString& name) {
    m_indexField = name;
    if (isActive())
        sortRows();
}

void MemTable::doOpen() {
    layoutFields(m_definitions);
}

// NULL sorts before any value, and two NULLs are equal. If either side is a Decimal, both are
// converted, so a Decimal 1.5 and a double 1.5 compare equal. Text compares with QString::compare.
// An unordered QVariant::compare result counts as equal.
int MemTable::compareKeys(const QVariant& a, const QVariant& b) const {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isDecimal(a) || isDecimal(b)) {
        const Decimal x = Decimal::fromVariant(a);
        const Decimal y = Decimal::fromVariant(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QString)
        return a.toString().compare(b.toString());
    const QPartialOrdering o = QVariant::compare(a, b);
    return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
}

void MemTable::sortRows() {
    const Field* key = indexField();
    if (!key)
        return;
    // A pending edit is cancelled first, so the reorder only sees posted rows.
    if (isEditing())
        cancel();
    const int k = key->m_dataIndex;
    // The current row is followed by its id, not its index, so the cursor stays on the same record
    // after its position changes; stable_sort keeps rows with equal keys, such as NULLs, in their
    // previous order.
    const quint64 currentId = currentIndex() >= 0 ? rows()[currentIndex()].id : 0;
    std::vector<Row> sorted = rows();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Row& a, const Row& b) { return compareKeys(a.values[k], b.values[k]) < 0; });
    int current = -1;
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
        if (sorted[i].id == currentId)
            current = i;
    resetRows(std::move(sorted), current);
    notifyRecord();
}

// Compares the posted key with the key of every row whose id differs, so an insert or edit that
// repeats an existing key throws "Key violation.". Two NULL keys also count as a repeat.
void MemTable::doPost(Row& posted, const Row&, bool) {
    const Field* key = indexField();
    if (!key)
        return;
    const int k = key->m_dataIndex;
    for (const Row& r : rows())
        if (r.id != posted.id && compareKeys(r.values[k], posted.values[k]) == 0)
            throw DatasetError(QStringLiteral("Key violation."));
}

// Example: rows hold keys 10, 5, 30 and index 1 (key 5) was just posted; no other key is below 5,
// so the row belongs at position 0.
int MemTable::positionAfterPost(int index) {
    const Field* key = indexField();
    if (!key)
        return index;
    const int k = key->m_dataIndex;
    const auto& rs = rows();
    const QVariant& value = rs[index].values[k];
    // Rows other than `index` are in order: count those that sort before the posted one.
    int position = 0;
    for (int i = 0; i < static_cast<int>(rs.size()); ++i)
        if (i != index && compareKeys(rs[i].values[k], value) < 0)
            ++position;
    return position;
}

// cancelSilently drops the edit without events, and BOF and EOF are both set so that the empty
// table reads as being at both ends.
void MemTable::emptyDataset() {
    checkActive();
    cancelSilently();
    resetRows({}, -1);
    setBofEof(true, true);
    notifyState();
    notifyRecord();
}
