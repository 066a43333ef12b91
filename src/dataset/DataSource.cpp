/*
 * Relays a dataset's observer callbacks to Qt signals for controls and detail datasets,
 * registering as observer of whichever dataset is set and unregistering on change or destruction.
 * State reaches listeners only through emitState, which emits stateChanged when the computed state
 * differs from the last one sent, so repeated notifications collapse into one. Callbacks are
 * dropped while quiet(). Re-enabling the source or the dataset's controls catches listeners up
 * with one state check and a whole-row dataChanged.
 */
#include "DataSource.h"

DataSource::DataSource(DatasetBase* dataset, QObject* parent) : QObject(parent) {
    setDataset(dataset);
}

DataSource::~DataSource() {
    if (m_dataset)
        m_dataset->removeObserver(this);
}

void DataSource::setDataset(DatasetBase* dataset) {
    if (dataset == m_dataset)
        return;
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    emit datasetChanged();
    // Runs after m_dataset is replaced, so state() reads the new dataset, or Inactive when it is
    // null.
    emitState();
    emit dataChanged(nullptr);
}

DatasetState DataSource::state() const {
    if (!m_dataset || !m_enabled)
        return DatasetState::Inactive;
    const DatasetState s = m_dataset->state();
    // A dataset computing calculated fields still browses as far as controls are concerned, so
    // they never see the transient CalcFields state.
    return s == DatasetState::CalcFields ? DatasetState::Browse : s;
}

void DataSource::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emitState();
    emit dataChanged(nullptr);
}

bool DataSource::edit() {
    if (!m_dataset || !m_enabled || !m_dataset->isActive())
        return false;
    if (m_autoEdit && m_dataset->state() == DatasetState::Browse)
        m_dataset->edit();
    return m_dataset->isEditing();
}

bool DataSource::quiet() const {
    return !m_enabled || !m_dataset || m_dataset->controlsDisabled();
}

void DataSource::emitState() {
    const DatasetState s = state();
    if (s == m_lastState)
        return;
    m_lastState = s;
    emit stateChanged();
}

void DataSource::datasetStateChanged() {
    if (!quiet())
        emitState();
}

void DataSource::datasetRecordChanged() {
    if (!quiet())
        emit dataChanged(nullptr);
}

void DataSource::datasetFieldChanged(Field& field) {
    if (!quiet())
        emit dataChanged(&field);
}

void DataSource::datasetUpdateData() {
    if (m_enabled)
        emit updateData();
}

void DataSource::datasetControlsEnabled() {
    if (!m_enabled)
        return;
    emitState();
    emit dataChanged(nullptr);
}

void DataSource::datasetDestroyed() {
    // The dataset is being destroyed: the pointer is cleared without removeObserver, and emitState
    // then reports Inactive.
    m_dataset = nullptr;
    emitState();
}
