#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <stdexcept>

// The commands of velmora-admin. Each command is one entry of the table in Commands.cpp: its name,
// arguments, options, help text and handler. The parser, `--help`, `COMMAND --help`, the usage
// errors and the manual page are all made from that table.

enum AdminExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

struct AdminOption {
    QString name;      // without the dashes: "admin-password"
    QString valueName; // "PW"; empty for a switch
    QString help;
    bool required = false;
    bool hidden = false; // refused with a message of its own, left out of the help
    // Options with the same choice are alternatives, one of which is given: "(--pdf FILE | --email)".
    QString choice = {};
};

class AdminArgs;

struct AdminCommand {
    QString name;
    // Positional arguments in order; a name in brackets ("[MONTH]") may be left out.
    QStringList arguments;
    QList<AdminOption> options;
    QString summary; // one line for the list of commands
    QString help;    // paragraphs separated by blank lines
    std::function<int(const AdminArgs&)> handler;
    QList<QPair<QString, QString>> environment = {}; // variable, what it does
};

// A command line that does not fit the command: printed with the command's usage, exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The parsed command line of one command.
class AdminArgs {
public:
    AdminArgs(const AdminCommand& command, QStringList arguments, QList<QPair<QString, QString>> values,
              QTextStream& out, QTextStream& err);
    const AdminCommand& command() const { return m_command; }
    QTextStream& out() const { return m_out; }
    QTextStream& err() const { return m_err; }
    // Positional argument `i`, "" when an optional one was left out.
    QString argument(int i) const { return i < m_arguments.size() ? m_arguments[i] : QString(); }
    bool isSet(const QString& option) const;
    QString value(const QString& option) const;      // the last value given, "" when not given
    QStringList values(const QString& option) const; // every value of a repeated option, in order

private:
    const AdminCommand& m_command;
    QStringList m_arguments;
    QList<QPair<QString, QString>> m_values;
    QTextStream& m_out;
    QTextStream& m_err;
};

// The table of commands (Commands.cpp).
const QList<AdminCommand>& adminCommands();

namespace AdminCommandLine {

// Runs velmora-admin with `arguments` (arguments[0] is the program). Help goes to `out`, messages
// and usage errors to `err`.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The texts, made from the table.
QString generalHelp();
QString commandHelp(const AdminCommand& command);
QString synopsis(const AdminCommand& command);
QString manPage(const QString& version);

} // namespace AdminCommandLine
