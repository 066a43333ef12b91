/*
 * A QDateEdit whose inner line edit reports left-button releases to this widget. After each click
 * the section under the cursor is selected, so typed digits replace the whole section.
 */
#include "framework/gui/CampoData.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

CampoData::CampoData(QWidget* parent) : QDateEdit(parent) {
    lineEdit()->installEventFilter(this);
}

CampoData::CampoData(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    lineEdit()->installEventFilter(this);
}

void CampoData::selecionaParte() {
    // A drag selected what it wanted.
    if (isReadOnly() || lineEdit()->hasSelectedText())
        return;
    const Section parte = currentSection();
    if (parte != NoSection)
        setSelectedSection(parte);
}

bool CampoData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        // Once the click has placed the cursor.
        QTimer::singleShot(0, this, &CampoData::selecionaParte);
    // The event is never consumed, so the line edit still handles the click as usual.
    return QDateEdit::eventFilter(watched, event);
}
