#pragma once

#include <QCheckBox>

#include "framework/dbcontrols/FieldDataLink.h"

// A check box bound to a flag field: checked stores valueChecked ("S"), unchecked valueUnchecked
// ("N"); a boolean field stores true/false. A value that is neither (NULL included) shows
// unchecked. Values may list alternatives separated by ";" ("S;s"), compared without case; the
// first is stored. A click puts the dataset into edit and stores the value at once; a refusal
// leaves the box as the row has it.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    FieldDataLink& dataLink() const { return *m_link; }

    bool isReadOnly() const { return m_link->readOnly(); }
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }
    const QString& valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& value);
    const QString& valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& value);

protected:
    void nextCheckState() override;

private:
    void load();

    FieldDataLink* m_link;
    QString m_valueChecked = QStringLiteral("S");
    QString m_valueUnchecked = QStringLiteral("N");
};
