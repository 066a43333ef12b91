#pragma once

#include <QList>
#include <QVariant>
#include <vector>

// The data values of one buffered row, kept small: a NULL costs one bit, every other value one
// QVariant, so that a list of wide rows (two hundred columns, most of them empty) grows gently with
// the rows read. Read by column; whole-row writers convert to and from a QList.
class RowValues {
public:
    RowValues() = default;
    // `size` NULLs.
    explicit RowValues(int size) { resize(size); }
    explicit RowValues(const QList<QVariant>& values) { *this = values; }
    RowValues& operator=(const QList<QVariant>& values);
    operator QList<QVariant>() const; // NOLINT: whole-row writers take a list

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // NULL for a NULL value or a column out of range.
    QVariant value(int column) const;
    QVariant operator[](int column) const { return value(column); }
    void set(int column, const QVariant& value);
    // Columns past the end are NULL; a smaller size drops the last ones.
    void resize(int size);
    void clear() { resize(0); }
    // For readers that fill a row in column order: room for `count` non-NULL values.
    void reserve(int count) { m_cells.reserve(static_cast<size_t>(count)); }

    bool operator==(const RowValues& other) const;

private:
    bool present(int column) const { return (m_present[column / 64] >> (column % 64)) & 1U; }
    // Position in m_cells of a present column (or of where it would go).
    int slot(int column) const;

    int m_size = 0;
    std::vector<quint64> m_present; // bit per column: not NULL
    std::vector<QVariant> m_cells;  // the non-NULL values, in column order
};
