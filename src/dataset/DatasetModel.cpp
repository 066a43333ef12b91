/*
 * Shows a dataset as a flat table for grids: the dataset's visible fields become columns and the
 * rows it has read so far become rows. Dataset observer notices are turned into Qt model begin/end
 * pairs. m_rows is the row count as announced to views, and it changes only between a matching
 * begin and end. m_changing counts the pairs still open, so fetchMore reads nothing while one is
 * in flight. m_resetting makes row notices that arrive inside a dataset reset be ignored, since
 * the reset rebuilds everything. Cell edits go through setData, which moves the dataset to the row
 * before writing the field.
 */
#include "DatasetModel.h"

#include "../db/Decimal.h"
#include "Abort.h"

DatasetModel::DatasetModel(DatasetBase* dataset, QObject* parent) : QAbstractTableModel(parent) {
    setDataset(dataset);
}

// Unregisters so the dataset stops calling into a model that no longer exists.
DatasetModel::~DatasetModel() {
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void DatasetModel::setDataset(DatasetBase* dataset) {
    // Counted as a pair in flight, so a view that calls fetchMore during this reset reads no rows
    // into it.
    ++m_changing;
    beginResetModel();
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    // Runs between begin and end so views ask for the new column and row counts only after the
    // reset ends.
    takeColumns();
    endResetModel();
    --m_changing;
}

void DatasetModel::takeColumns() {
    // With a null or inactive dataset the model is left with zero columns and zero rows.
    m_columns.clear();
    m_rows = 0;
    if (!m_dataset || !m_dataset->isActive())
        return;
    for (Field* f : m_dataset->fields())
        if (f->isVisible())
            m_columns << f;
    m_rows = m_dataset->recordCount();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // validIndex also rejects indexes left over from before rows were removed.
    if (!m_dataset || !validIndex(index))
        return {};
    Field* f = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_dataset->displayTextAt(index.row(), *f);
    case Qt::EditRole: {
        const QVariant v = m_dataset->valueAt(index.row(), *f);
        // Editors know no Decimal: numbers are edited as their plain text.
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return f->textOf(v);
        return v;
    }
    case Qt::TextAlignmentRole:
        // Numeric columns are right aligned; all other columns keep the view's default alignment.
        if (f->isNumeric())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    return m_columns.at(section)->displayLabel();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!validIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const Field* f = m_columns.at(index.column());
    // Only fields of kind Data that are not read-only can be edited, and only while the dataset
    // allows modify.
    if (f->kind() == FieldKind::Data && !f->isReadOnly() && m_dataset->canModify())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_dataset || !validIndex(index))
        return false;
    Field* f = m_columns.at(index.column());
    try {
        // recNo is 1-based while model rows are 0-based: row 4 is record 5.
        if (m_dataset->recNo() != index.row() + 1)
            m_dataset->setRecNo(index.row() + 1);
        // Checked again because the move may not land on the row; nothing is written then.
        if (m_dataset->recNo() != index.row() + 1)
            return false;
        // Enters edit only when not already editing, so earlier changes pending on the row are
        // kept.
        if (!m_dataset->isEditing())
            m_dataset->edit();
        // Only Abort is turned into false; a DatasetError raised while converting the value passes
        // on to the caller.
        f->setValue(value);
    } catch (const Abort&) {
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_dataset && m_dataset->isActive() && !m_dataset->isAllFetched();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    // Asked while views hear of a change (a reset, an insert): rows read now would land inside it.
    if (m_changing > 0 || !canFetchMore(parent))
        return;
    m_dataset->fetchRows(m_batchSize);
}

bool DatasetModel::validIndex(const QModelIndex& index) const {
    // Comparing index.model() with this rejects indexes from other models. Bounds use the counts
    // as announced, not the dataset's live counts.
    return index.isValid() && !index.parent().isValid() && index.model() == this && index.row() < m_rows &&
           index.column() < m_columns.size();
}

void DatasetModel::datasetRowsAboutToBeInserted(int first, int last) {
    // Inside a dataset reset row notices are dropped, because datasetReset rebuilds columns and
    // rows from scratch.
    if (m_resetting)
        return;
    ++m_changing;
    beginInsertRows({}, first, last);
}

void DatasetModel::datasetRowsInserted(int first, int last) {
    if (m_resetting)
        return;
    // m_rows grows before endInsertRows so views asking rowCount at the end see the new count:
    // first 10, last 12 adds 3.
    m_rows += last - first + 1;
    endInsertRows();
    --m_changing;
}

void DatasetModel::datasetRowsAboutToBeRemoved(int first, int last) {
    if (m_resetting)
        return;
    ++m_changing;
    beginRemoveRows({}, first, last);
}

void DatasetModel::datasetRowsRemoved(int first, int last) {
    if (m_resetting)
        return;
    m_rows -= last - first + 1;
    endRemoveRows();
    --m_changing;
}

void DatasetModel::datasetRowsChanged(int first, int last) {
    // Ranges outside the announced rows, or a table with no columns, are dropped so dataChanged
    // never gets invalid indexes.
    if (m_resetting || m_columns.isEmpty() || first < 0 || last >= m_rows)
        return;
    emit dataChanged(index(first, 0), index(last, static_cast<int>(m_columns.size()) - 1));
}

void DatasetModel::datasetAboutToReset() {
    // A second about-to-reset before the reset ends is ignored, so beginResetModel is never
    // nested.
    if (m_resetting)
        return;
    m_resetting = true;
    ++m_changing;
    beginResetModel();
}

void DatasetModel::datasetReset() {
    // A reset with no matching about-to-reset is ignored, so endResetModel never comes without its
    // begin.
    if (!m_resetting)
        return;
    takeColumns();
    m_resetting = false;
    endResetModel();
    --m_changing;
}

void DatasetModel::datasetLayoutChanged() {
    // Only labels and display formats changed; the columns are the same, so headers and every cell
    // are repainted.
    if (m_resetting || m_columns.isEmpty())
        return;
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_columns.size()) - 1));
}

void DatasetModel::datasetFieldChanged(Field&) {
    // The field belongs to the current row. With recNo 0 the row is -1, which datasetRowsChanged
    // drops through its first < 0 check.
    const int row = m_dataset->recNo() - 1;
    datasetRowsChanged(row, row);
}

void DatasetModel::datasetDestroyed() {
    ++m_changing;
    // data() and the destructor both skip a null dataset, so nothing calls the dying dataset
    // during or after this reset.
    m_dataset = nullptr; // half destroyed already: not to be asked anything
    beginResetModel();
    m_columns.clear();
    m_rows = 0;
    endResetModel();
    --m_changing;
}
