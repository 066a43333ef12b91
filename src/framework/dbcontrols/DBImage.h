#pragma once

#include <QLabel>
#include <QPixmap>

#include "framework/dbcontrols/FieldDataLink.h"

// Shows the picture stored in a blob field (JPEG, PNG, BMP: whatever Qt reads), stretched to the
// control when asked. Display only. A NULL or unreadable value shows nothing.
class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }

    bool stretch() const { return hasScaledContents(); }
    void setStretch(bool stretch) { setScaledContents(stretch); }
    // The picture shown (reports print it); null when none.
    const QPixmap& picture() const { return m_picture; }

private:
    void load();

    FieldDataLink* m_link;
    QPixmap m_picture;
};
