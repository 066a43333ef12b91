#pragma once

#include "DatasetBase.h"

// An in-memory table with the dataset interface: typed field definitions, rows kept in the order
// of an index field whose values are unique (a duplicate is refused at post with "Key
// violation."), no database behind it. open() starts it empty, close() drops its rows.
class MemTable : public DatasetBase {
public:
    MemTable() = default;

    // Field definitions, while closed. `size` is the length of a text field.
    Field& addField(const QString& name, ColumnType type, int size = 0, bool required = false);
    // A decimal with `precision` digits, `scale` of them after the point.
    Field& addNumericField(const QString& name, int precision, int scale, bool required = false);

    // Empty: rows stay in the order they were added.
    const QString& indexFieldName() const { return m_indexField; }
    void setIndexFieldName(const QString& name);

    // Removes every row without delete events; a pending edit is dropped.
    void emptyDataset();

protected:
    void doOpen() override;
    void doPost(Row& posted, const Row& current, bool inserting) override;
    void doDelete(Row&) override {}
    int positionAfterPost(int index) override;

private:
    Field* indexField() const;
    int compareKeys(const QVariant& a, const QVariant& b) const;
    void sortRows();

    QList<Field*> m_definitions;
    QString m_indexField;
};
