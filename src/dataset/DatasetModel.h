#pragma once

#include <QAbstractTableModel>

#include "DatasetBase.h"
#include "DatasetObserver.h"

// A table model over a dataset or memory table for grids: one column per visible field (header:
// the display label; cells: the display text), rows as the dataset has read them so far, more read
// in batches through canFetchMore/fetchMore. It follows the dataset's inserts, deletes, posts and
// re-opens. Editing a cell moves the dataset to that row, puts it into edit and sets the field.
class DatasetModel : public QAbstractTableModel, private DatasetObserver {
    Q_OBJECT
public:
    explicit DatasetModel(DatasetBase* dataset = nullptr, QObject* parent = nullptr);
    ~DatasetModel() override;

    DatasetBase* dataset() const { return m_dataset; }
    void setDataset(DatasetBase* dataset);
    int batchSize() const { return m_batchSize; }
    void setBatchSize(int rows) { m_batchSize = rows > 0 ? rows : 1; }
    // The field shown in a column; nullptr when out of range.
    Field* fieldAt(int column) const { return m_columns.value(column); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void datasetRowsAboutToBeInserted(int first, int last) override;
    void datasetRowsInserted(int first, int last) override;
    void datasetRowsAboutToBeRemoved(int first, int last) override;
    void datasetRowsRemoved(int first, int last) override;
    void datasetRowsChanged(int first, int last) override;
    void datasetAboutToReset() override;
    void datasetReset() override;
    void datasetLayoutChanged() override;
    void datasetFieldChanged(Field& field) override;
    void datasetDestroyed() override;
    void takeColumns();
    bool validIndex(const QModelIndex& index) const;

    DatasetBase* m_dataset = nullptr;
    QList<Field*> m_columns;
    int m_rows = 0; // as announced to the views
    int m_batchSize = 256;
    bool m_resetting = false;
    int m_changing = 0; // begin/end pairs in flight
};
