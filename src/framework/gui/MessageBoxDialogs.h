#pragma once

#include "dialogs/Dialogs.h"

class QWidget;

// Dialogs on the desktop: a QMessageBox over the active window, with Portuguese button texts.
class MessageBoxDialogs : public Dialogs {
public:
    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override;

    // The box's parent; the active window when none is set.
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent = nullptr;
};
