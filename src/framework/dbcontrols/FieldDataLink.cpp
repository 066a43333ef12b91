/*
 * Binds one data-aware control to a field of a DataSource's dataset and turns the source's signals
 * into the link's dataChange, stateChange and updateData. connectSource replaces all source
 * connections whenever the source changes. Any reset of the source, field or dataset also clears
 * the modified flag. edit() sets m_inEdit while the dataset enters edit, so the refresh caused by
 * that change is held back and the typing control keeps its text. updateData reaches the control
 * only while it holds a modified value and the dataset is editing.
 */
#include "framework/dbcontrols/FieldDataLink.h"

#include "dataset/Abort.h"
#include "dataset/Field.h"

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource* source) {
    // Setting the same source again does nothing, so existing connections and the modified flag
    // survive.
    if (source == m_source)
        return;
    m_source = source;
    m_modified = false;
    connectSource();
    emit stateChange();
    emit dataChange();
}

void FieldDataLink::setFieldName(const QString& name) {
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    m_modified = false;
    emit stateChange();
    emit dataChange();
}

void FieldDataLink::connectSource() {
    // Old connections are dropped first, so a link is never driven by two sources.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    m_connections << connect(m_source, &DataSource::stateChanged, this, [this] {
        if (!isEditing())
            m_modified = false; // a cancel or a post: what the control held is gone or written
        emit stateChange();
    });
    m_connections << connect(m_source, &DataSource::dataChanged, this, &FieldDataLink::onDataChanged);
    m_connections << connect(m_source, &DataSource::updateData, this, &FieldDataLink::onUpdateData);
    m_connections << connect(m_source, &DataSource::datasetChanged, this, [this] {
        m_modified = false;
        emit stateChange();
        emit dataChange();
    });
    // m_source is a QPointer and is already null here, so field() returns nullptr and the control
    // shows itself as inactive.
    m_connections << connect(m_source, &QObject::destroyed, this, [this] {
        m_modified = false;
        emit stateChange();
        emit dataChange();
    });
}

DatasetBase* FieldDataLink::dataset() const {
    return m_source ? m_source->dataset() : nullptr;
}

Field* FieldDataLink::field() const {
    // An inactive dataset gives no field even when the name matches, so isActive() follows the
    // dataset being open.
    if (!m_source || m_fieldName.isEmpty() || m_source->state() == DatasetState::Inactive)
        return nullptr;
    DatasetBase* ds = m_source->dataset();
    return ds ? ds->findField(m_fieldName) : nullptr;
}

bool FieldDataLink::isEditing() const {
    if (!m_source)
        return false;
    const DatasetState s = m_source->state();
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

void FieldDataLink::setReadOnly(bool readOnly) {
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    emit stateChange();
}

bool FieldDataLink::canModify() const {
    if (m_readOnly)
        return false;
    Field* f = field();
    // Only FieldKind::Data fields count, so calculated and lookup fields are never editable
    // through a control.
    return f && f->kind() == FieldKind::Data && !f->isReadOnly() && f->dataset().canModify();
}

bool FieldDataLink::edit() {
    if (!canModify())
        return false;
    // A dataset already editing needs no call and counts as success.
    if (isEditing())
        return true;
    // Entering edit tells the controls to show the row again; the one the user is typing into
    // keeps what was typed.
    m_inEdit = true;
    bool editing = false;
    try {
        editing = m_source->edit();
    } catch (const Abort&) {
        editing = false;
    } catch (...) {
        m_inEdit = false;
        throw;
    }
    m_inEdit = false;
    return editing;
}

void FieldDataLink::updateRecord() {
    if (m_modified)
        emit updateData();
}

void FieldDataLink::onDataChanged(Field* changed) {
    if (m_inEdit)
        return;
    Field* f = field();
    // Calculated and lookup values follow the data fields they are made from.
    if (!changed || !f || changed == f || f->kind() != FieldKind::Data)
        emit dataChange();
}

// The modified flag is not cleared here; it is cleared when the state leaves Edit or Insert.
void FieldDataLink::onUpdateData() {
    if (m_modified && isEditing())
        emit updateData();
}

// This emits the source's own signal from outside it, so every link connected to that source runs
// onUpdateData.
void flushEditors(DataSource& source) {
    emit source.updateData();
}
