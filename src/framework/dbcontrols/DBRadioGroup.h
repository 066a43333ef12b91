#pragma once

#include <QGroupBox>
#include <QStringList>

#include "framework/dbcontrols/FieldDataLink.h"

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A group of radio buttons bound to a field: item i stores values[i] (the item's caption when no
// values are given). A value no item has (NULL included) checks none. A click puts the dataset
// into edit and stores the value at once, then emits changed(); a refusal puts the row's choice
// back.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& title, QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    FieldDataLink& dataLink() const { return *m_link; }

    bool isReadOnly() const { return m_link->readOnly(); }
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }
    const QStringList& items() const { return m_items; }
    void setItems(const QStringList& items);
    const QStringList& values() const { return m_values; }
    void setValues(const QStringList& values);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The checked item; -1 when none.
    int itemIndex() const;
    // Without a data source: checks the item (-1: none).
    void setItemIndex(int index);
    // The value of the checked item; empty when none.
    QString value() const;
    QRadioButton* button(int index) const;

signals:
    // The user chose an item (after it was stored).
    void changed();

private:
    void build();
    void load();
    void check(int index);
    void onClicked(int index);
    QString valueAt(int index) const;

    FieldDataLink* m_link;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    int m_unboundIndex = -1; // what a read-only group without a data source goes back to
    bool m_loading = false;
};
