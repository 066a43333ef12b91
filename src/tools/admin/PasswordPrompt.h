#pragma once

#include <QString>

#include <optional>

// Reading a password from the console: the only platform-specific code of velmora-admin.
namespace PasswordPrompt {

bool inputIsTerminal();

// Writes `prompt` to the error output and reads one line from the standard input, with the echo
// switched off when the input is a terminal. nullopt at the end of the input.
std::optional<QString> readLine(const QString& prompt);

// A password to set, never from the command line: the environment variable `variable` when it is
// set, else asked twice without echo on a terminal, else the first line of the standard input.
// Throws VelmoraError when none is given, it is empty, or the two typed differ.
QString newPassword(const char* variable, const QString& whose);

} // namespace PasswordPrompt
