#pragma once

#include <QString>

#include <optional>

// Reading a password from the console: the only platform-specific code of velmora-admin.
namespace PasswordPrompt {

bool inputIsTerminal();

// Writes `prompt` to the error output and reads one line from the standard input, with the echo
// switched off when the input is a terminal. nullopt at the end of the input.
std::optional<QString> readLine(const QString& prompt);

} // namespace PasswordPrompt
