/*
 * Answers No when it is offered, else the effective default. The latest error text is kept until
 * tomaRecusa returns it whitespace-collapsed and clears it.
 */
#include "dialogs/SemRespostaDialogs.h"

Dialogs::Answer SemRespostaDialogs::show(const QString&, const QString& text, Icon icon, Buttons buttons,
                                         Answer defaultButton) {
    if (icon == Icon::Error)
        recusa = text;
    if (buttons & Button::No)
        return Button::No;
    return effectiveDefault(buttons, defaultButton);
}

QString SemRespostaDialogs::tomaRecusa() {
    const QString r = recusa.simplified();
    recusa.clear();
    return r;
}
