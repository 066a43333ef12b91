#pragma once

#include "dialogs/Dialogs.h"

// Nobody answers (a collection pass, the estimates, the demo): every question gets No where No is
// offered, so nothing is moved or changed on a guess; warnings and information pass; the last
// refusal (an error) is kept for the caller to report on the item's line.
class SemRespostaDialogs : public Dialogs {
public:
    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override;
    // The last refusal on one line, then forgotten.
    QString tomaRecusa();

    QString recusa;
};
