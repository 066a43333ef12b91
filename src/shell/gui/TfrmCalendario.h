#pragma once

#include <QWidget>

class QCalendarWidget;

// A month calendar beside the main window; Escape closes and frees it.
class TfrmCalendario : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget* parent = nullptr);

    QCalendarWidget* calendario() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* m_calendar;
};
