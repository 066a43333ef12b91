/*
 * Binds a checkbox to a field through FieldDataLink. load shows the field's value whenever the
 * link reports a data change or the checked or unchecked texts change. nextCheckState turns a
 * click into an edit of the field. With a data source, every path out of nextCheckState reloads
 * from the field, so the box ends on what the field holds.
 */
#include "framework/dbcontrols/DBCheckBox.h"

#include "dataset/Field.h"

#include <QStringList>

namespace {

bool oneOf(const QString& value, const QString& alternatives) {
    // The alternatives are ";"-separated and compared without case, so "S;s;1" accepts "s" and
    // "1".
    const QStringList list = alternatives.split(u';');
    for (const QString& a : list)
        if (value.compare(a, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString firstOf(const QString& alternatives) {
    // Only the first alternative is written back, e.g. "S;Y" writes "S".
    return alternatives.section(u';', 0, 0);
}

} // namespace

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChange, this, &DBCheckBox::load);
}

void DBCheckBox::setValueChecked(const QString& value) {
    m_valueChecked = value;
    load();
}

void DBCheckBox::setValueUnchecked(const QString& value) {
    m_valueUnchecked = value;
    load();
}

void DBCheckBox::load() {
    Field* f = field();
    if (!m_link->dataSource())
        return;
    bool checked = false;
    if (f && !f->isNull())
        checked = f->type() == ColumnType::Boolean ? f->asBoolean()
                                                   : oneOf(f->asString().trimmed(), m_valueChecked);
    setChecked(checked);
}

void DBCheckBox::nextCheckState() {
    // Without a data source the box behaves as a plain checkbox, unless the link is read-only.
    if (!m_link->dataSource()) {
        if (!m_link->readOnly())
            QCheckBox::nextCheckState();
        return;
    }
    // The wanted state is taken before edit(), since edit() can reload the box through the link.
    const bool checked = !isChecked();
    bool editing = false;
    try {
        editing = m_link->edit();
    } catch (...) {
        load();
        throw;
    }
    if (!editing) {
        load();
        return;
    }
    Field* f = field();
    try {
        if (f->type() == ColumnType::Boolean)
            f->setValue(checked);
        else
            f->setValue(firstOf(checked ? m_valueChecked : m_valueUnchecked));
    } catch (...) {
        load();
        throw;
    }
    load(); // also while the data source keeps quiet
}
