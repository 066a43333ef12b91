/*
 * Shows a QGroupBox of radio buttons whose ids in a QButtonGroup equal the item indexes, laid out
 * in a grid. When bound, load maps the field's trimmed text to the first item whose value matches,
 * and onClicked stores the clicked item's value through the data link's edit, reloading afterwards
 * or on refusal. When unbound, m_unboundIndex holds the choice and a read-only group snaps back to
 * it. check does all programmatic checking with m_loading set, and onClicked ignores clicks while
 * it is set.
 */
#include "framework/dbcontrols/DBRadioGroup.h"

#include "dataset/Field.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_link(new FieldDataLink(this)), m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this)) {
    connect(m_link, &FieldDataLink::dataChange, this, &DBRadioGroup::load);
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::onClicked);
}

void DBRadioGroup::setItems(const QStringList& items) {
    m_items = items;
    build();
}

void DBRadioGroup::setValues(const QStringList& values) {
    m_values = values;
    load();
}

void DBRadioGroup::setColumns(int columns) {
    // Zero or negative counts become one column.
    m_columns = columns > 0 ? columns : 1;
    build();
}

void DBRadioGroup::build() {
    // Read before the buttons are deleted so an unbound group can keep its choice.
    const int checked = itemIndex();
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    const int n = static_cast<int>(m_items.size());
    // Rows are the item count divided by columns, rounded up: 5 items in 2 columns give 3 rows, so
    // item 3 lands at row 0, column 1 and item 4 at row 1, column 1.
    const int rows = (n + m_columns - 1) / m_columns;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        m_group->addButton(b, i);
        // Filled column by column, as the platform's radio groups were.
        m_layout->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
    if (m_link->dataSource()) {
        load();
    } else {
        // A previous choice beyond the new item count becomes none; -1 stays -1.
        m_unboundIndex = checked < n ? checked : -1;
        check(m_unboundIndex);
    }
}

QString DBRadioGroup::valueAt(int index) const {
    if (index < 0)
        return {};
    // Values shorter than the items fall back to captions: items {"A","B"} with values {"1"} give
    // "1" for item 0 and "B" for item 1; an index past the items gives an empty string.
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

int DBRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void DBRadioGroup::setItemIndex(int index) {
    // A bound group's choice comes only from its field.
    if (m_link->dataSource())
        return;
    m_unboundIndex = index >= 0 && index < m_items.size() ? index : -1;
    check(m_unboundIndex);
}

QString DBRadioGroup::value() const {
    return valueAt(itemIndex());
}

QRadioButton* DBRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

void DBRadioGroup::check(int index) {
    m_loading = true;
    // -1 or an index with no button unchecks every button.
    if (index >= 0 && m_group->button(index)) {
        m_group->button(index)->setChecked(true);
    } else {
        // An exclusive group will not uncheck its last button.
        m_group->setExclusive(false);
        for (QAbstractButton* b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
    }
    m_loading = false;
}

void DBRadioGroup::load() {
    if (!m_link->dataSource())
        return;
    Field* f = field();
    int index = -1;
    // NULL checks nothing; the text is trimmed before comparing, so a field holding "1 " matches
    // value "1", and with duplicate values the first item wins.
    if (f && !f->isNull()) {
        const QString v = f->asString().trimmed();
        for (int i = 0; i < m_items.size() && index < 0; ++i)
            if (valueAt(i) == v)
                index = i;
    }
    check(index);
}

void DBRadioGroup::onClicked(int index) {
    if (m_loading)
        return;
    if (!m_link->dataSource()) {
        // A read-only unbound group puts back its previous choice and emits nothing.
        if (m_link->readOnly()) {
            check(m_unboundIndex);
            return;
        }
        m_unboundIndex = index;
        emit changed();
        return;
    }
    const QString chosen = valueAt(index);
    Field* f = field();
    // Choosing the value the field already holds needs no edit; a NULL field still goes through
    // edit, even for an empty value.
    if (f && f->asString().trimmed() == chosen && !f->isNull()) {
        emit changed();
        return;
    }
    bool editing = false;
    try {
        // A throw or refusal from edit reloads so the row's choice is checked again.
        editing = m_link->edit();
    } catch (...) {
        load();
        throw;
    }
    if (!editing) {
        load();
        return;
    }
    try {
        field()->setValue(chosen);
    } catch (...) {
        load();
        throw;
    }
    // Reloading after the store checks whatever the field holds once the value is set.
    load();
    emit changed();
}
