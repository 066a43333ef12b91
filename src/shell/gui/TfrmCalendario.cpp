/*
 * A small tool window that frees itself when closed, shows a calendar in Brazilian Portuguese
 * opened on today's date, and closes on Escape.
 */
#include "shell/gui/TfrmCalendario.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

TfrmCalendario::TfrmCalendario(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCalendario"));
    setWindowTitle(QStringLiteral("Calendário"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setGridVisible(true);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    m_calendar->setLocale(brasil);
    m_calendar->setFirstDayOfWeek(brasil.firstDayOfWeek());
    // Moving the week's first day leaves the mark on today in its old cell until the date changes.
    const QDate today = QDate::currentDate();
    // Moving the date away and back shifts the mark into the right cell and leaves today selected.
    m_calendar->setSelectedDate(today.addDays(1));
    m_calendar->setSelectedDate(today);
    layout->addWidget(m_calendar);
    // Fixed to its laid-out size, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void TfrmCalendario::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Because of WA_DeleteOnClose, close() also frees the window.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
