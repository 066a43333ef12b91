/*
 * Stores one row's values sparsely: a bitmask marks the non-NULL columns, and m_cells holds only
 * those values, in column order. A column's cell position is therefore the number of set bits
 * below it. Every change goes through set, which inserts, replaces or erases a cell and flips the
 * matching bit, so the length of m_cells always equals the number of set bits.
 */
#include "RowValues.h"

#include <bit>

// Counting the non-NULL values first lets m_cells be reserved once; because columns are then set
// in ascending order, each insert lands at the end.
RowValues& RowValues::operator=(const QList<QVariant>& values) {
    m_size = 0;
    m_present.clear();
    m_cells.clear();
    resize(static_cast<int>(values.size()));
    int stored = 0;
    for (const QVariant& v : values)
        stored += v.isNull() ? 0 : 1;
    m_cells.reserve(static_cast<size_t>(stored));
    for (int i = 0; i < m_size; ++i)
        if (!values[i].isNull())
            set(i, values[i]);
    return *this;
}

RowValues::operator QList<QVariant>() const {
    QList<QVariant> out(m_size);
    for (int i = 0, cell = 0; i < m_size; ++i)
        if (present(i))
            out[i] = m_cells[static_cast<size_t>(cell++)];
    return out;
}

// Example: for column 70, word is 1, so the result is the popcount of word 0 plus the set bits 0
// to 5 of word 1.
int RowValues::slot(int column) const {
    const int word = column / 64;
    int n = 0;
    for (int w = 0; w < word; ++w)
        n += std::popcount(m_present[w]);
    const quint64 below = (quint64(1) << (column % 64)) - 1;
    return n + std::popcount(m_present[word] & below);
}

QVariant RowValues::value(int column) const {
    if (column < 0 || column >= m_size || !present(column))
        return {};
    return m_cells[static_cast<size_t>(slot(column))];
}

void RowValues::set(int column, const QVariant& value) {
    if (column < 0)
        return;
    if (column >= m_size)
        resize(column + 1);
    const auto at = m_cells.begin() + slot(column);
    const quint64 bit = quint64(1) << (column % 64);
    if (present(column)) {
        if (value.isNull()) {
            m_cells.erase(at);
            m_present[column / 64] &= ~bit;
        } else {
            *at = value;
        }
    } else if (!value.isNull()) {
        m_cells.insert(at, value);
        m_present[column / 64] |= bit;
    }
}

// Shrinking erases the cells of the dropped columns through set, so a later grow never brings back
// a stale value; growing only appends zero words.
void RowValues::resize(int size) {
    size = std::max(size, 0);
    if (size < m_size) {
        for (int i = size; i < m_size; ++i)
            if (present(i))
                set(i, QVariant());
    }
    m_size = size;
    m_present.resize(static_cast<size_t>((size + 63) / 64));
}

bool RowValues::operator==(const RowValues& other) const {
    return m_size == other.m_size && m_present == other.m_present && m_cells == other.m_cells;
}
