#pragma once

#include <QObject>

#include "DatasetBase.h"
#include "DatasetObserver.h"

// Links a dataset to what shows or follows it: data-aware controls, the record toolbar, detail
// datasets. Quiet while the dataset's controls are disabled or the source is disabled.
class DataSource : public QObject, private DatasetObserver {
    Q_OBJECT
public:
    explicit DataSource(DatasetBase* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    DatasetBase* dataset() const { return m_dataset; }
    void setDataset(DatasetBase* dataset);
    // Inactive when there is no dataset.
    DatasetState state() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether controls may put the dataset into edit when the user starts typing.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // What a control calls when the user starts changing a value: edit() when the dataset browses
    // and autoEdit allows. Returns whether the dataset is now in edit or insert.
    bool edit();

signals:
    // The dataset's state changed (browse, edit, insert, inactive).
    void stateChanged();
    // A field of the current row changed; nullptr: the current row moved or everything changed.
    void dataChanged(Field* field);
    // Before a post: controls write the text they hold into their fields.
    void updateData();
    void datasetChanged();

private:
    void datasetStateChanged() override;
    void datasetRecordChanged() override;
    void datasetFieldChanged(Field& field) override;
    void datasetUpdateData() override;
    void datasetControlsEnabled() override;
    void datasetDestroyed() override;
    bool quiet() const;
    void emitState();

    DatasetBase* m_dataset = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    DatasetState m_lastState = DatasetState::Inactive;
};
