/*
 * A QTableView shows a DatasetModel through GridColumnsModel, an identity proxy that adds the
 * configured titles and read-only columns. Two paths keep grid and dataset on the same row.
 * DataSource signals call syncToDataset, which moves the view's current index to the dataset's
 * recNo, and the selection model's currentRowChanged calls moveDataset, which sets the dataset's
 * recNo. m_syncing and m_modelChanging stop each path from setting off the other while code sets
 * the view or while the model inserts, removes or resets. Rows are read in as the viewport needs
 * them, through fillViewport.
 */
#include "framework/dbcontrols/DBGrid.h"

#include "dataset/Abort.h"
#include "dataset/DatasetModel.h"
#include "dataset/Field.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <algorithm>

namespace {

// Titles and read-only columns of the grid over the dataset's own model.
class GridColumnsModel : public QIdentityProxyModel {
public:
    GridColumnsModel(DBGrid& grid, DatasetModel& model)
        : QIdentityProxyModel(&grid), m_grid(grid), m_model(model) {
        setSourceModel(&model);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only horizontal display titles are replaced, and only by a non-empty column title; other
        // roles and the vertical header fall through to the model.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            if (const DBGrid::Column* c = m_grid.columnFor(m_model.fieldAt(section));
                c && !c->title.isEmpty())
                return c->title;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags fl = QIdentityProxyModel::flags(index);
        // A read-only column loses the editable flag, so the view opens no editor there.
        if (const DBGrid::Column* c = m_grid.columnFor(m_model.fieldAt(index.column())); c && c->readOnly)
            fl &= ~Qt::ItemIsEditable;
        return fl;
    }

    void titlesChanged() {
        // Tells the view that every title may have changed; an empty model has no sections to
        // report.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    DBGrid& m_grid;
    DatasetModel& m_model;
};

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DatasetModel(nullptr, this)),
      m_proxy(new GridColumnsModel(*this, *m_model)) {
    setModel(m_proxy);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    // Sets the edit triggers and selection behaviour of an editable grid.
    setReadOnly(false);

    // m_modelChanging counts nested structural changes of the model; while it is above zero
    // neither row sync runs, since row numbers are in flux. The guard in end keeps an unmatched
    // finishing signal from making it negative.
    const auto begin = [this] { ++m_modelChanging; };
    const auto end = [this] {
        if (m_modelChanging > 0)
            --m_modelChanging;
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, end);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    // After a reset the columns are laid out and the current row taken from the dataset at once;
    // fill and fit are queued to run after the view has processed the reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, end] {
        end();
        applyColumns();
        syncToDataset();
        // Once the first rows are in: as wide as titles and contents.
        QMetaObject::invokeMethod(
            this,
            [this] {
                fillViewport();
                fitColumns();
            },
            Qt::QueuedConnection);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { moveDataset(current); });
}

void DBGrid::setDataSource(DataSource* source) {
    if (source == m_source)
        return;
    // Connections to the previous source are dropped first, so it no longer drives this grid.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (m_source) {
        m_connections << connect(m_source, &DataSource::dataChanged, this, [this](Field* f) {
            // Only a dataChanged without a field resyncs the row; a change to one field leaves the
            // position alone.
            if (!f)
                syncToDataset();
        });
        m_connections << connect(m_source, &DataSource::stateChanged, this, &DBGrid::syncToDataset);
        m_connections << connect(m_source, &DataSource::datasetChanged, this,
                                 [this] { m_model->setDataset(m_source ? m_source->dataset() : nullptr); });
        // On the source's destruction the model loses the dataset; m_source, a QPointer, becomes
        // null by itself.
        m_connections << connect(m_source, &QObject::destroyed, this,
                                 [this] { m_model->setDataset(nullptr); });
    }
    m_model->setDataset(m_source ? m_source->dataset() : nullptr);
}

void DBGrid::setColumns(const QList<Column>& columns) {
    m_columns = columns;
    // Titles are refreshed before applyColumns reorders and hides sections.
    static_cast<GridColumnsModel*>(m_proxy)->titlesChanged();
    applyColumns();
}

void DBGrid::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // A read-only grid selects whole rows; an editable one selects single cells to edit.
    setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

Field* DBGrid::fieldAt(int column) const {
    return m_model->fieldAt(column);
}

const DBGrid::Column* DBGrid::columnFor(const Field* field) const {
    // Names match ignoring case; when a name is listed twice, the first entry wins.
    if (!field)
        return nullptr;
    for (const Column& c : m_columns)
        if (c.fieldName.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void DBGrid::applyColumns() {
    QHeaderView* header = horizontalHeader();
    const int n = m_model->columnCount();
    // Back to the model's order, then the listed fields first in their order, the rest hidden.
    for (int visual = 0; visual < n; ++visual) {
        // Each pass puts logical section visual back at position visual. With order 2,0,1, the
        // first pass moves section 0 from position 1 to 0, giving 0,2,1; the second moves section
        // 1 from position 2 to 1, giving 0,1,2.
        const int logical = header->logicalIndex(visual);
        if (logical != visual)
            header->moveSection(header->visualIndex(visual), visual);
    }
    for (int logical = 0; logical < n; ++logical)
        header->setSectionHidden(logical, !m_columns.isEmpty() && !columnFor(m_model->fieldAt(logical)));
    int target = 0;
    for (const Column& c : std::as_const(m_columns)) {
        for (int logical = 0; logical < n; ++logical) {
            const Field* f = m_model->fieldAt(logical);
            if (f && f->fieldName().compare(c.fieldName, Qt::CaseInsensitive) == 0) {
                // Each listed field found takes the next position; a listed name with no field is
                // skipped and takes no position.
                header->moveSection(header->visualIndex(logical), target++);
                break;
            }
        }
    }
}

void DBGrid::fitColumns() {
    constexpr int widest = 400; // a long text column must not push the others out of sight
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // The width is the larger of the contents hint and the title hint, capped at 400 pixels.
        const int width = std::max(sizeHintForColumn(c), header->sectionSizeHint(c));
        header->resizeSection(c, std::min(width, widest));
    }
}

void DBGrid::updateGeometries() {
    QTableView::updateGeometries();
    // updateGeometries runs often during layout and scrolling; the flag keeps at most one
    // fillViewport queued.
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fillQueued = false;
            fillViewport();
        },
        Qt::QueuedConnection);
}

void DBGrid::fillViewport() {
    // The identity proxy forwards canFetchMore and fetchMore to the DatasetModel.
    if (!m_proxy->canFetchMore({}))
        return;
    const int last = m_proxy->rowCount() - 1;
    // Fetches when there are no rows yet or when the last row's bottom is still inside the
    // viewport, so blank space shows below it; the new rows change the geometry again, which can
    // queue another fill.
    if (last < 0 || rowViewportPosition(last) + rowHeight(last) <= viewport()->height())
        m_proxy->fetchMore({});
}

void DBGrid::syncToDataset() {
    DatasetBase* ds = m_model->dataset();
    // A recNo of 0 or below gives no row to show.
    if (m_modelChanging > 0 || !ds || !ds->isActive() || ds->recNo() <= 0)
        return;
    const int row = ds->recNo() - 1;
    // A record not yet read into the model is not selected; the view keeps its current row.
    if (row >= m_proxy->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // The current column is kept; when there is none or it is hidden, the leftmost visible section
    // by visual order is used.
    if (column < 0 || isColumnHidden(column)) {
        column = -1;
        for (int visual = 0; visual < m_proxy->columnCount() && column < 0; ++visual) {
            const int logical = horizontalHeader()->logicalIndex(visual);
            if (!isColumnHidden(logical))
                column = logical;
        }
        if (column < 0)
            return;
    }
    const QModelIndex index = m_proxy->index(row, column);
    if (!index.isValid())
        return;
    if (index != currentIndex()) {
        // Makes the currentRowChanged this causes skip moveDataset.
        m_syncing = true;
        const QItemSelectionModel::SelectionFlags flags =
            QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(index, flags);
        m_syncing = false;
    }
    scrollTo(index);
}

void DBGrid::moveDataset(const QModelIndex& current) {
    DatasetBase* ds = m_model->dataset();
    if (m_syncing || m_modelChanging > 0 || !current.isValid() || !ds || !ds->isActive())
        return;
    // View rows count from 0 and recNo from 1: row 4 is record 5.
    const int recNo = current.row() + 1;
    if (ds->recNo() == recNo)
        return;
    try {
        // An Abort is swallowed and left to the check below; any other exception queues a resync
        // to the dataset's row before it propagates.
        ds->setRecNo(recNo);
    } catch (const Abort&) {
    } catch (...) {
        QMetaObject::invokeMethod(this, &DBGrid::syncToDataset, Qt::QueuedConnection);
        throw;
    }
    // Refused or stopped short: the view goes back to the dataset's row once it is done.
    if (ds->recNo() != recNo)
        QMetaObject::invokeMethod(this, &DBGrid::syncToDataset, Qt::QueuedConnection);
}
