/*
 * Adds a calendar drop-down to the masked DBEdit. The trailing action opens a popup
 * QCalendarWidget, created on first use. A click or activation in it goes through selectDate,
 * which starts an edit with DBEdit's startEdit and writes the field at once with updateRecord.
 * date() reads the shown text back through the mask in the dd/MM/yyyy form.
 */
#include "framework/dbcontrols/DBDateEdit.h"

#include "dataset/Field.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPainter>
#include <QPixmap>

namespace {

// A small calendar page for the button: Qt's styles have no calendar icon.
QIcon calendarIcon(const QPalette& palette) {
    // Draws a 16x16 page in the palette's text colour: an outline, a filled header band and a 3 by
    // 2 grid of 2-pixel day dots.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, ink);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(3 + col * 4, 8 + row * 3, 2, 2, ink);
    return QIcon(pm);
}

} // namespace

DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(parent) {
    QAction* drop = addAction(calendarIcon(palette()), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    connect(drop, &QAction::triggered, this, &DBDateEdit::showCalendar);
    reset(); // takes the default mask at once
}

QDate DBDateEdit::date() const {
    // With a mask, storedText gives the unmasked text; blanks trim to nothing, so fromString
    // returns an invalid date for an empty or partial entry.
    const QString t = mask().isEmpty() ? text() : mask().storedText(displayText());
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void DBDateEdit::selectDate(const QDate& date) {
    if (isReadOnly() || !date.isValid())
        return;
    // Unbound: only the text changes, since there is no dataset to put into edit.
    if (!dataSource()) {
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    // A refused edit has already put the row's text back in startEdit, so the picked date is
    // dropped.
    if (!startEdit())
        return;
    setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    updateRecord();
}

void DBDateEdit::showCalendar() {
    if (isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // Qt::Popup makes the calendar a top-level popup that closes on a click outside it.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            // Hidden before selectDate, so a refusal or an exception there leaves no calendar
            // open.
            m_calendar->hide();
            selectDate(d);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            m_calendar->hide();
            selectDate(d);
        });
    }
    QDate start = date();
    if (!start.isValid() && m_defaultToday)
        start = QDate::currentDate();
    if (start.isValid())
        m_calendar->setSelectedDate(start);
    m_calendar->adjustSize();
    // Placed just below the edit's left edge, in global coordinates because the popup is a
    // top-level window.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}
