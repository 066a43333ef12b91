/*
 * Reads a password from the console. newPassword returns the environment variable when it is set.
 * Otherwise it calls readLine, which writes the prompt to standard error and reads one line of
 * standard input. While that line is read on a terminal, an EchoOff object turns echo off, and it
 * restores the mode when its scope ends. A terminal is asked twice and both answers must match.
 * Piped input gets no prompt, and only its first line is used.
 */
#include "PasswordPrompt.h"

#include "framework/VelmoraError.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace PasswordPrompt {

namespace {

// Switches the terminal's echo off for its lifetime.
class EchoOff {
public:
    // On both platforms m_active is true only when reading the mode and changing it both
    // succeeded, so the destructor restores only a mode it actually changed.
    EchoOff() {
#ifdef _WIN32
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        m_active = GetConsoleMode(m_handle, &m_mode) && SetConsoleMode(m_handle, m_mode & ~ENABLE_ECHO_INPUT);
#else
        m_active = tcgetattr(STDIN_FILENO, &m_mode) == 0;
        if (m_active) {
            termios quiet = m_mode;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH discards input that was typed but not yet read before the new mode
            // applies; the restore in the destructor does the same.
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~EchoOff() {
        if (!m_active)
            return;
#ifdef _WIN32
        SetConsoleMode(m_handle, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_mode);
#endif
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool m_active = false;
#ifdef _WIN32
    HANDLE m_handle;
    DWORD m_mode = 0;
#else
    termios m_mode{};
#endif
};

} // namespace

bool inputIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

std::optional<QString> readLine(const QString& prompt) {
    const bool terminal = inputIsTerminal();
    std::string line;
    bool read = false;
    {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        // The optional ends with the block, so echo is back on before the newline below is
        // written.
        std::optional<EchoOff> echoOff;
        if (terminal)
            echoOff.emplace();
        read = bool(std::getline(std::cin, line));
    }
    // The newline is written even when getline failed, so the error that follows starts on its own
    // line.
    if (terminal) {
        // The Enter key was not echoed.
        std::fputc('\n', stderr);
    }
    if (!read)
        return std::nullopt;
    // A trailing '\r' from a Windows line ending is dropped, so piped "secret\r\n" gives "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

QString newPassword(const char* variable, const QString& whose) {
    if (qEnvironmentVariableIsSet(variable)) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            throw VelmoraError(QStringLiteral("%1 is empty.").arg(QLatin1String(variable)));
        return value;
    }
    const bool terminal = inputIsTerminal();
    // Off a terminal the prompt is empty and nothing is printed, so piped input produces no prompt
    // text.
    const auto first = readLine(terminal ? QStringLiteral("Password of %1: ").arg(whose) : QString());
    if (!first || first->isEmpty())
        throw VelmoraError(
            QStringLiteral("No password given: set %1 or type it when asked.").arg(QLatin1String(variable)));
    if (terminal) {
        const auto again = readLine(QStringLiteral("The same password again: "));
        // End of input on the second read also counts as a mismatch.
        if (!again || *again != *first)
            throw VelmoraError(QStringLiteral("The two passwords differ; nothing was written."));
    }
    return *first;
}

} // namespace PasswordPrompt
