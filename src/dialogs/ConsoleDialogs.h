#pragma once

#include "dialogs/Dialogs.h"

#include <cstdio>

// For the command line: nobody is there to answer, so every question takes its default and the
// message goes to the error stream as "caption: text".
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(std::FILE* out = stderr) : m_out(out) {}

    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override;

private:
    std::FILE* m_out;
};
