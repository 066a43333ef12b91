#pragma once

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "dataset/DatasetObserver.h"
#include "framework/dbcontrols/FieldDataLink.h"

class QStandardItemModel;

// A drop-down list bound to a key field (ID_CIDADE) that offers the rows of a list dataset (the
// cities) by their display fields (NM_CIDADE; several separated by ";" show as columns) and stores
// the chosen row's lookup field. With an empty text ("<Nenhuma>") the list starts with an entry
// for NULL, and a NULL value shows it. Choosing puts the dataset into edit and stores the key at
// once, moves the list dataset to the chosen row and emits changed(); a refusal shows the row's
// value again. Without a data source the combo keeps its value itself.
//
// The list follows its dataset: re-opened, rows added, changed or removed.
class DBLookupComboBox : public QComboBox, private DatasetObserver {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    FieldDataLink& dataLink() const { return *m_link; }

    DataSource* lookupSource() const { return m_listSource; }
    void setLookupSource(DataSource* source);
    const QString& lookupField() const { return m_lookupField; }
    void setLookupField(const QString& name);
    // Display fields of the list, separated by ";".
    QString lookupDisplay() const { return m_display.join(u';'); }
    void setLookupDisplay(const QString& names);
    // Which display field the closed combo shows, or all of them.
    int lookupDisplayIndex() const { return m_displayIndex; }
    void setLookupDisplayIndex(int index);
    bool displayAllFields() const { return m_displayAll; }
    void setDisplayAllFields(bool all);
    const QString& displayEmpty() const { return m_emptyText; }
    void setDisplayEmpty(const QString& text);

    bool isReadOnly() const { return m_link->readOnly(); }
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }

    // The key shown (the field's value when bound); null for none.
    QVariant value() const;
    // Unbound: shows `key`. Bound: stores it as a user's choice would.
    void setValue(const QVariant& key);
    // The list dataset's row was changed elsewhere and the list should be read again now.
    void refreshList();

    void showPopup() override;

signals:
    // The user chose a value (after it was stored).
    void changed();

private:
    DatasetBase* listDataset() const;
    bool canChange() const;
    void observe(DatasetBase* dataset);
    void listChanged();
    void rebuild();
    void refresh();
    int rowOf(const QVariant& key) const;
    QString keyText(const QVariant& key) const;
    void onActivated(int row);
    bool store(const QVariant& key);
    void locateInList(const QVariant& key);
    void ajustaLista();

    void datasetRowsInserted(int, int) override { listChanged(); }
    void datasetRowsRemoved(int, int) override { listChanged(); }
    void datasetRowsChanged(int, int) override { listChanged(); }
    void datasetReset() override { listChanged(); }
    void datasetDestroyed() override;

    FieldDataLink* m_link;
    QStandardItemModel* m_items;
    QPointer<DataSource> m_listSource;
    QMetaObject::Connection m_listConnection;
    DatasetBase* m_observed = nullptr;
    QString m_lookupField;
    QStringList m_display;
    int m_displayIndex = 0;
    bool m_displayAll = false;
    QString m_emptyText;
    QVariant m_value;       // unbound
    QList<QVariant> m_keys; // per list row
    QStringList m_keyTexts; // per list row, to compare keys of any type
    bool m_listDirty = true;
    bool m_rebuilding = false;
    bool m_refreshQueued = false;
    bool m_loading = false;
};
