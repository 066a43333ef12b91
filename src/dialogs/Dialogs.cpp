/*
 * The convenience calls all go through the virtual show: Ok as the only button for messages,
 * Yes/No for questions. instance() returns the installed implementation, or else a ConsoleDialogs
 * created on first use.
 */
#include "dialogs/Dialogs.h"

#include "dialogs/ConsoleDialogs.h"

namespace {

Dialogs* installed = nullptr;

Dialogs& fallback() {
    static ConsoleDialogs console;
    return console;
}

} // namespace

void Dialogs::information(const QString& text, const QString& caption) {
    show(caption, text, Icon::Information, Button::Ok, Button::Ok);
}

void Dialogs::warning(const QString& text, const QString& caption) {
    show(caption, text, Icon::Warning, Button::Ok, Button::Ok);
}

void Dialogs::error(const QString& text, const QString& caption) {
    show(caption, text, Icon::Error, Button::Ok, Button::Ok);
}

bool Dialogs::question(const QString& text, const QString& caption, Answer defaultButton) {
    return show(caption, text, Icon::Question, Button::Yes | Button::No, defaultButton) == Button::Yes;
}

Dialogs& Dialogs::instance() {
    return installed ? *installed : fallback();
}

Dialogs* Dialogs::setInstance(Dialogs* dialogs) {
    Dialogs* previous = installed;
    installed = dialogs;
    return previous;
}

Dialogs::Answer Dialogs::effectiveDefault(Buttons buttons, Answer defaultButton) {
    if (defaultButton != Button::None && buttons.testFlag(defaultButton))
        return defaultButton;
    // Otherwise the lowest offered bit from Ok to Close wins; e.g. Yes|No with default Cancel
    // yields Yes (0x4 before 0x8).
    for (unsigned bit = 1; bit != 0 && bit <= unsigned(Button::Close); bit <<= 1)
        if (buttons.testFlag(Button(bit)))
            return Button(bit);
    // Reached only when no button in that range was offered.
    return Button::None;
}
