#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "dataset/DataSource.h"

class QToolButton;

// The row of buttons that moves through and edits the dataset of a data source: first, prior,
// next, last, insert, delete (asks first), edit, post, cancel, refresh. Each is enabled when its
// action makes sense in the dataset's state and position; a handler's Abort stops an action
// silently.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button : unsigned {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Edit = 0x40,
        Post = 0x80,
        Cancel = 0x100,
        Refresh = 0x200,
        AllButtons = 0x3ff,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DBNavigator(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    Buttons visibleButtons() const { return m_visible; }
    void setVisibleButtons(Buttons buttons);
    QToolButton* button(Button which) const { return m_buttons.value(which); }
    void setHint(Button which, const QString& hint);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    // What pressing the button does.
    void click(Button which);

signals:
    // After the button's action.
    void clicked(DBNavigator::Button which);

private:
    void updateButtons();

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QHash<unsigned, QToolButton*> m_buttons;
    Buttons m_visible = AllButtons;
    bool m_confirmDelete = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)
