/*
 * Shows a Dialogs message through QMessageBox. The requested flags are turned into buttons in the
 * order of kButtons, with the Portuguese texts put on them. The box is made wide enough for its
 * caption. The clicked button is mapped back to a Dialogs::Button through the list of buttons
 * added.
 */
#include "framework/gui/MessageBoxDialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct ButtonInfo {
    Dialogs::Button ours;
    QMessageBox::StandardButton qt;
    const char* text;
};

// The order of this table is the order the buttons are added in. The QMessageBox value of All is
// not used, because All is added by text.
const ButtonInfo kButtons[] = {
    {Dialogs::Button::Yes, QMessageBox::Yes, "Sim"},
    {Dialogs::Button::No, QMessageBox::No, "Não"},
    {Dialogs::Button::Ok, QMessageBox::Ok, "OK"},
    {Dialogs::Button::Cancel, QMessageBox::Cancel, "Cancelar"},
    {Dialogs::Button::Abort, QMessageBox::Abort, "Abortar"},
    {Dialogs::Button::Retry, QMessageBox::Retry, "Repetir"},
    {Dialogs::Button::Ignore, QMessageBox::Ignore, "Ignorar"},
    {Dialogs::Button::All, QMessageBox::NoButton, "Todos"},
    {Dialogs::Button::YesToAll, QMessageBox::YesToAll, "Sim para todos"},
    {Dialogs::Button::NoToAll, QMessageBox::NoToAll, "Não para todos"},
    {Dialogs::Button::Close, QMessageBox::Close, "Fechar"},
};

QMessageBox::Icon qtIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Dialogs::Answer MessageBoxDialogs::show(const QString& caption, const QString& text, Icon icon,
                                        Buttons buttons, Answer defaultButton) {
    // An empty set of buttons shows a single OK.
    if (buttons == Buttons())
        buttons = Button::Ok;
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::NoButton,
                    m_parent ? m_parent : QApplication::activeWindow());
    // QMessageBox has no "All" of its own: it is added as a plain button with its own role.
    std::vector<std::pair<QAbstractButton*, Button>> added;
    const Answer effective = effectiveDefault(buttons, defaultButton);
    for (const ButtonInfo& info : kButtons) {
        if (!buttons.testFlag(info.ours))
            continue;
        // Standard buttons keep their Qt role, so Escape and Enter work as QMessageBox assigns
        // them, and setText then replaces only their caption.
        QPushButton* b = info.ours == Button::All
                             ? box.addButton(QString::fromUtf8(info.text), QMessageBox::AcceptRole)
                             : box.addButton(info.qt);
        b->setText(QString::fromUtf8(info.text));
        added.emplace_back(b, info.ours);
        if (info.ours == effective)
            box.setDefaultButton(b);
    }
    // A short text ("Sair do Sistema") would make the box narrower than its caption, which the
    // window manager then cuts: room for the caption and the title bar's buttons.
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout())) {
        // Example: a caption 240 pixels wide gives a spacer of 400 pixels in a new bottom row
        // spanning every column.
        const int largura = box.fontMetrics().horizontalAdvance(caption) + 160;
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                       grade->rowCount(), 0, 1, grade->columnCount());
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // When no added button matches, including a null clickedButton, the answer is Button::None.
    for (const auto& [button, ours] : added)
        if (button == clicked)
            return ours;
    return Button::None;
}
