#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>

#include "dataset/DataSource.h"

class DatasetModel;
class Field;
class QIdentityProxyModel;

// A grid over the dataset of a data source: a QTableView over a DatasetModel, which reads rows as
// the view scrolls to them. The current row follows the dataset, and choosing a row moves the
// dataset there (a BeforeScroll that refuses with Abort, or a post that fails on the way, keeps
// the dataset's row). Editing a cell edits the dataset's field; leaving the row posts it.
//
// Columns: every visible field with its display label, or the ones given, in that order, with
// their own titles.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString fieldName;
        QString title; // empty: the field's display label
        bool readOnly = false;
    };

    explicit DBGrid(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    DatasetModel* datasetModel() const { return m_model; }

    const QList<Column>& columns() const { return m_columns; }
    void setColumns(const QList<Column>& columns);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The field of a column of the view (logical index); nullptr when none.
    Field* fieldAt(int column) const;
    // The column's definition for a field; nullptr when the grid shows every field.
    const Column* columnFor(const Field* field) const;

protected:
    void updateGeometries() override;

private:
    // Reads more rows while the last one read still shows: the view asks only when the first
    // column is visible or the user scrolls to the end.
    void fillViewport();
    void syncToDataset();
    void moveDataset(const QModelIndex& current);
    void applyColumns();
    void fitColumns();

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    DatasetModel* m_model;
    QIdentityProxyModel* m_proxy;
    QList<Column> m_columns;
    bool m_readOnly = false;
    bool m_syncing = false;
    bool m_fillQueued = false;
    int m_modelChanging = 0;
};
