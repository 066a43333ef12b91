#pragma once

#include <QDate>

#include "framework/dbcontrols/DBEdit.h"

class QCalendarWidget;

// A date edit bound to a date field: the mask "99/99/9999" with blanks, so an empty date shows
// "  /  /    " and stores NULL; a button beside the text drops a calendar whose choice goes into
// the field at once. The field's own edit mask ("!99/99/0000;1;_") takes precedence.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // The calendar of an empty date opens on today (without storing it).
    bool defaultToday() const { return m_defaultToday; }
    void setDefaultToday(bool on) { m_defaultToday = on; }

    // The date shown; invalid while empty or incomplete.
    QDate date() const;
    // What a pick in the calendar does: puts the dataset into edit and stores the date.
    void selectDate(const QDate& date);
    void showCalendar();

protected:
    QString defaultEditMask() const override { return QStringLiteral("!99/99/9999;1; "); }

private:
    QCalendarWidget* m_calendar = nullptr;
    bool m_defaultToday = false;
};
