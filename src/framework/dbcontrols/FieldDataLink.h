#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "dataset/DataSource.h"

class Field;

// What every data-aware control shares: the data source and field it is bound to, whether the user
// may change the value now, putting the dataset into edit when the user starts typing, and the
// text the control holds but has not written yet.
//
// The control listens to three signals: dataChange (show the field's value again), stateChange
// (read-only or active may have changed) and updateData (write the pending value into the field:
// the dataset is about to post or to leave the row, or the control asked for it).
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    DatasetBase* dataset() const;
    // The bound field of the open dataset; nullptr while it is closed or has no such field.
    Field* field() const;
    bool isActive() const { return field() != nullptr; }
    bool isEditing() const;
    // The control's own read-only setting; the dataset's and the field's come on top.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Whether the user may change the value: active, the dataset can modify, the field is a data
    // field and not read-only, the control is not read-only.
    bool canModify() const;

    // The user starts changing the value: puts a browsing dataset into edit (its BeforeEdit may
    // refuse with Abort). False when the value may not change now; the control then shows the
    // field's value again. Other errors propagate.
    bool edit();

    // The control holds a value not yet written.
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }
    // Writes a pending value now (emits updateData when there is one).
    void updateRecord();

signals:
    void dataChange();
    void stateChange();
    void updateData();

private:
    void connectSource();
    void onDataChanged(Field* field);
    void onUpdateData();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_inEdit = false;
};

// Makes every control bound to `source` write the value it holds into its field, e.g. before a
// handler reads fields while a control still has the focus. Post does the same by itself.
void flushEditors(DataSource& source);
