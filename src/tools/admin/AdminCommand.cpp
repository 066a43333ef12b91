/*
 * Turns the command table from adminCommands() into velmora-admin's whole command line. run picks
 * general help, version, manual page or a command from the first argument. runCommand parses that
 * command's options with QCommandLineParser, checks positionals and required options, hands an
 * AdminArgs to the command's handler, and maps its exceptions to exit code 1 or 2. The same table
 * also yields the plain-text help, wrapped to 80 columns by wrap and table, and the roff manual
 * page. A command whose first argument is DB gains a settings-file alternative, extra help and
 * extra environment rows in the parser and in every one of these texts.
 */
#include "AdminCommand.h"

#include "db/DatabaseError.h"
#include "framework/VelmoraError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace {

const QString kProgram = QStringLiteral("velmora-admin");
// Terminal width at which wrap breaks lines; a single word longer than the room left still stays
// whole on a line of its own.
constexpr int kWidth = 80;

// Exit-code rows shown in both help texts and in the manual page; their numbers match
// AdminExitCode's ExitOk, ExitFailure and ExitUsage.
const QList<QPair<QString, QString>> kExitCodes = {
    {QStringLiteral("0"), QStringLiteral("Done.")},
    {QStringLiteral("1"), QStringLiteral("Failed; the message on the error output says why.")},
    {QStringLiteral("2"), QStringLiteral("Wrong command line; the usage is printed.")},
};

const QString kDescription =
    QStringLiteral("Administration of the Velmora client: creates databases and the settings files that lead "
                   "the workstations to them, and reports what a database holds.");

// A positional name written in brackets counts as optional; runCommand counts every other name as
// required.
bool isOptional(const QString& argument) {
    return argument.startsWith(u'[');
}

// A command whose first argument is DB opens an existing database: it takes it as a file, a
// connection string or --settings FILE, all through localDatabaseParams.
const QString kDatabaseArgument = QStringLiteral("DB");
// value(0) gives an empty string for a command with no arguments, so server-settings simply yields
// false.
bool takesDatabase(const AdminCommand& command) {
    return command.arguments.value(0) == kDatabaseArgument;
}

// The option naming the server settings file: --settings, or --server-settings for a command whose own
// --settings is another file (the collection's SNMP access).
QString settingsOption(const AdminCommand& command) {
    // For collect-meters, whose own --settings names the collection file, this returns
    // server-settings, so its DB alternative reads --server-settings FILE.
    for (const AdminOption& o : command.options)
        if (o.name == QLatin1String("settings"))
            return QStringLiteral("server-settings");
    return QStringLiteral("settings");
}

const QString kDatabaseHelp = QStringLiteral(
    "DB is the database: a local file, opened by the embedded engine while no other program has it open, "
    "or a Firebird server's connection string host[/port]:path (localhost:/srv/velmora/velmora.fdb), with "
    "the database user and password in ISC_USER and ISC_PASSWORD. --settings FILE instead reads where the "
    "database is, and its user and password, from the server settings file the workstations read (section "
    "[Database]) or from a program settings file velmora.ini that names one. The password is never taken "
    "from the command line.");

// Appended after a DB command's own rows by environmentOf; allEnvironment lists each of them once
// for the whole program.
const QList<QPair<QString, QString>> kDatabaseEnvironment = {
    {QStringLiteral("ISC_USER"),
     QStringLiteral("Database user on a server (default SYSDBA); overrides the settings file's.")},
    {QStringLiteral("ISC_PASSWORD"),
     QStringLiteral("Password of the database user on a server; overrides the settings file's.")},
    {QStringLiteral("FIREBIRD_LOCK"),
     QStringLiteral("Lock folder of the embedded engine. When it is not set, each user gets one of their own "
                    "($XDG_RUNTIME_DIR/velmora-firebird, else ~/.cache/velmora/firebird-lock).")},
};

QList<QPair<QString, QString>> environmentOf(const AdminCommand& command) {
    return takesDatabase(command) ? command.environment + kDatabaseEnvironment : command.environment;
}

// Splits on a blank line (two newlines with only whitespace between) and collapses each
// paragraph's remaining whitespace, line breaks included, to single spaces, so wrap only has to
// split on spaces. Example: "a\nb\n\n c" gives "a b" and "c".
QStringList paragraphs(const QString& text) {
    QStringList out;
    for (const QString& p : text.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts))
        out << p.simplified();
    return out;
}

QStringList helpParagraphs(const AdminCommand& command) {
    QStringList out = paragraphs(command.help);
    // Index 1 places the database text right after the command's first paragraph; for the process
    // commands, whose help ends with a second paragraph after a blank line, it lands between the
    // two.
    if (takesDatabase(command))
        out.insert(1, kDatabaseHelp);
    return out;
}

// Word-wraps `text` to the terminal width, every line indented by `indent`, the first line starting
// at column `first` (for tables whose first column is already written).
QString wrap(const QString& text, int indent, int first = -1) {
    QString out;
    // column tracks where the next character goes; when first is given the caller has already
    // written that many characters, so no indentation is added to the first line.
    int column = first < 0 ? indent : first;
    if (first < 0)
        out += QString(indent, u' ');
    bool lineEmpty = true;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A break happens only when the line already holds a word, so an overlong word is written
        // on its own line instead of breaking forever. Example with indent 23: a line at column 75
        // and a 5-letter word need 75+1+5=81 > 80, so the word starts a new line at column 23.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += u'\n' + QString(indent, u' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += u' ';
            ++column;
        }
        out += word;
        column += int(word.size());
        lineEmpty = false;
    }
    // The result always ends with one newline, even for empty text.
    return out + u'\n';
}

// "  name   text" rows with the texts aligned.
QString table(const QList<QPair<QString, QString>>& rows) {
    int width = 0;
    for (const auto& [name, text] : rows)
        width = std::max(width, int(name.size()));
    // Texts start two columns past the longest name (two leading spaces plus a gap of two), capped
    // at column 30. Example: for the exit codes 0, 1 and 2 the width is 1 and texts start at
    // column 5; with --admin-password PW (19 characters) they start at 23.
    const int indent = std::min(width + 4, 30);
    QString out;
    for (const auto& [name, text] : rows) {
        QString head = QStringLiteral("  ") + name;
        // Without the cap every name fits, since name+4 never exceeds width+4; only a name longer
        // than 26 characters under the cap gets a line of its own, with its text starting on the
        // next line at the indent.
        if (head.size() + 2 > indent) {
            out += head + u'\n' + wrap(text, indent);
        } else {
            head += QString(indent - head.size(), u' ');
            out += head + wrap(text, indent, indent);
        }
    }
    return out;
}

QString optionUsage(const AdminOption& o) {
    QString s = QStringLiteral("--") + o.name;
    if (!o.valueName.isEmpty())
        s += u' ' + o.valueName;
    return s;
}

// Rows in help order: the settings-file alternative first for a DB command, then the visible
// options, then -h/--help; hidden options are left out here but runCommand still registers them.
QList<QPair<QString, QString>> optionRows(const AdminCommand& command) {
    QList<QPair<QString, QString>> rows;
    if (takesDatabase(command))
        rows.append({QStringLiteral("--%1 FILE").arg(settingsOption(command)),
                     QStringLiteral("Opens the database the settings file leads to, in place of DB.")});
    for (const AdminOption& o : command.options) {
        if (o.hidden)
            continue;
        rows.append({optionUsage(o), o.help});
    }
    rows.append({QStringLiteral("-h, --help"), QStringLiteral("Shows this help.")});
    return rows;
}

// Returns a pointer into the static table, valid for the program's lifetime, or nullptr when no
// command has that name; with duplicate names the first entry wins.
const AdminCommand* findCommand(const QString& name) {
    for (const AdminCommand& c : adminCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Always returns ExitUsage. With a command it repeats that command's synopsis; without one
// (unknown command, bad help request) it points to the general help.
int usageError(QTextStream& err, const QString& message, const AdminCommand* command) {
    err << kProgram << ": " << message << '\n';
    if (command)
        err << "Usage: " << AdminCommandLine::synopsis(*command) << '\n'
            << "Try '" << kProgram << ' ' << command->name << " --help' for more.\n";
    else
        err << "Try '" << kProgram << " --help' for the list of commands.\n";
    err.flush();
    return ExitUsage;
}

int runCommand(const AdminCommand& command, const QStringList& arguments, QTextStream& out,
               QTextStream& err) {
    QCommandLineParser parser;
    // Makes a single-dash word such as -help parse like --help instead of as a cluster of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOption(help);
    // Hidden options are registered too, so the parser accepts them and they reach the handler
    // like any other option.
    for (const AdminOption& o : command.options)
        parser.addOption(QCommandLineOption(o.name, o.help, o.valueName));
    if (takesDatabase(command))
        parser.addOption(QCommandLineOption(settingsOption(command), QString(), QStringLiteral("FILE")));
    // arguments[0] is the program; the command name is left out.
    if (!parser.parse(QStringList{arguments[0]} + arguments.mid(2)))
        return usageError(err, parser.errorText(), &command);
    // Help wins over everything but a parse error: missing positionals or required options are not
    // checked when -h is given.
    if (parser.isSet(help)) {
        out << AdminCommandLine::commandHelp(command);
        out.flush();
        return ExitOk;
    }
    QStringList positional = parser.positionalArguments();
    if (takesDatabase(command) && parser.isSet(settingsOption(command))) {
        const QString option = settingsOption(command);
        const QStringList files = parser.values(option);
        // Repeating the option or giving only blanks is refused; values holds at least one entry
        // here because isSet was true.
        if (files.size() > 1 || files.constFirst().trimmed().isEmpty())
            return usageError(err, QStringLiteral("--%1 takes one settings file.").arg(option), &command);
        // All positional slots already filled means DB was given besides the settings file; for a
        // command whose only argument is DB, any positional does.
        if (positional.size() >= command.arguments.size())
            return usageError(err, QStringLiteral("Give either DB or --%1 FILE, not both.").arg(option),
                              &command);
        // The settings file stands where DB would: every command opens it through the same helper.
        positional.prepend(files.constFirst());
    }
    // Counts the names without brackets. Example: import-readings' PATH FILE gives 2, so one or
    // three positionals are refused with "import-readings expects PATH FILE.".
    const auto required = std::count_if(command.arguments.begin(), command.arguments.end(),
                                        [](const QString& a) { return !isOptional(a); });
    if (positional.size() < required || positional.size() > command.arguments.size()) {
        const QString expected =
            command.arguments.isEmpty()
                ? QStringLiteral("%1 takes no arguments.").arg(command.name)
                : QStringLiteral("%1 expects %2.").arg(command.name, command.arguments.join(u' '));
        return usageError(err, expected, &command);
    }
    // Options become name/value pairs in command-line order for AdminArgs: a switch gives one pair
    // with an empty value, a valued option one pair per occurrence, so --machine A --machine B
    // yields two pairs.
    QList<QPair<QString, QString>> values;
    for (const AdminOption& o : command.options) {
        // Required options are checked only after the positionals, so a command line wrong in both
        // reports the positionals first.
        if (!parser.isSet(o.name)) {
            if (o.required)
                return usageError(err, QStringLiteral("%1 is missing.").arg(optionUsage(o)), &command);
            continue;
        }
        if (o.valueName.isEmpty())
            values.append({o.name, QString()});
        else
            for (const QString& v : parser.values(o.name))
                values.append({o.name, v});
    }

    try {
        // The handler sees the settings file, when given, as argument(0) in place of DB.
        const AdminArgs args(command, positional, values, out, err);
        const int code = command.handler(args);
        out.flush();
        return code;
    } catch (const UsageError& e) {
        out.flush();
        return usageError(err, e.message(), &command);
    } catch (const VelmoraError& e) {
        err << e.message() << '\n';
    } catch (const DatabaseError& e) {
        err << e.message() << '\n';
        // The file was taken between the check and the opening, or this machine cannot tell who holds it.
        if (e.message().contains(QLatin1String("already opened with engine instance")))
            err << QString::fromUtf8(
                       "O arquivo do banco está aberto por outro programa ou pelo servidor Firebird. "
                       "Se é o servidor, abra o banco por ele: passe localhost:CAMINHO no lugar do "
                       "arquivo (com ISC_USER e ISC_PASSWORD) ou --settings com o arquivo de "
                       "configuração do servidor.")
                << '\n';
    } catch (const std::exception& e) {
        // Any other standard exception also ends in ExitFailure, its text read in the local 8-bit
        // encoding.
        err << QString::fromLocal8Bit(e.what()) << '\n';
    }
    // Reached only after a caught exception other than UsageError; both streams are flushed before
    // the failure exit.
    out.flush();
    err.flush();
    return ExitFailure;
}

// roff: a backslash is \e, a dash is \-, and a line must not start with a control character.
QString roff(QString text) {
    // Backslashes are escaped before dashes; the other order would turn the backslash of each new
    // \- into \e.
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    // \& is a zero-width character that keeps a leading dot or quote from being read as a roff
    // request; only the start of the whole text is checked.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString roffSynopsis(const AdminCommand& command) {
    // Same layout as synopsis, with \fB for literal words, \fI for placeholders and \fR to return
    // to roman type.
    QString s = QStringLiteral("\\fB") + roff(kProgram + u' ' + command.name) + QStringLiteral("\\fR");
    for (const QString& a : command.arguments)
        s += a == kDatabaseArgument && takesDatabase(command)
                 ? QStringLiteral(" {\\fIDB\\fR | \\fB\\-\\-%1\\fR \\fIFILE\\fR}")
                       .arg(roff(settingsOption(command)))
                 : QStringLiteral(" \\fI") + roff(a) + QStringLiteral("\\fR");
    const auto usage = [](const AdminOption& o) {
        QString opt = QStringLiteral("\\fB") + roff(QStringLiteral("--") + o.name) + QStringLiteral("\\fR");
        if (!o.valueName.isEmpty())
            opt += QStringLiteral(" \\fI") + roff(o.valueName) + QStringLiteral("\\fR");
        return opt;
    };
    QStringList choices;
    // The first option of a choice group prints the whole group as "(--a X | --b)" and records the
    // group's name; its later members are skipped. Outside groups, required options appear bare
    // and the others in brackets.
    for (const AdminOption& o : command.options) {
        if (o.hidden)
            continue;
        if (!o.choice.isEmpty()) {
            if (choices.contains(o.choice))
                continue;
            choices << o.choice;
            QStringList alternatives;
            for (const AdminOption& a : command.options)
                if (a.choice == o.choice)
                    alternatives << usage(a);
            s += QStringLiteral(" (") + alternatives.join(QStringLiteral(" | ")) + u')';
            continue;
        }
        s += u' ' + (o.required ? usage(o) : u'[' + usage(o) + u']');
    }
    return s;
}

// .TP makes each row a tagged paragraph: the name in bold, its text indented under it.
QString roffRows(const QList<QPair<QString, QString>>& rows) {
    QString out;
    for (const auto& [name, text] : rows)
        out += QStringLiteral(".TP\n\\fB") + roff(name) + QStringLiteral("\\fR\n") + roff(text) + u'\n';
    return out;
}

// Merges every command's rows in table order; a variable listed by several commands, such as
// ISC_USER for each DB command, appears once, with the text of the first.
QList<QPair<QString, QString>> allEnvironment() {
    QList<QPair<QString, QString>> rows;
    for (const AdminCommand& c : adminCommands())
        for (const auto& row : environmentOf(c))
            if (std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first == row.first; }))
                rows.append(row);
    return rows;
}

} // namespace

AdminArgs::AdminArgs(const AdminCommand& command, QStringList arguments,
                     QList<QPair<QString, QString>> values, QTextStream& out, QTextStream& err)
    : m_command(command), m_arguments(std::move(arguments)), m_values(std::move(values)), m_out(out),
      m_err(err) {}

// A switch is set when any pair names it, but its value is empty, so value() cannot tell a given
// switch from an absent one; isSet can.
bool AdminArgs::isSet(const QString& option) const {
    return std::any_of(m_values.begin(), m_values.end(), [&](const auto& v) { return v.first == option; });
}

QString AdminArgs::value(const QString& option) const {
    const QStringList all = values(option);
    return all.isEmpty() ? QString() : all.constLast();
}

QStringList AdminArgs::values(const QString& option) const {
    QStringList all;
    for (const auto& [name, value] : m_values)
        if (name == option)
            all << value;
    return all;
}

namespace AdminCommandLine {

// Example for collect-meters: velmora-admin collect-meters {DB | --server-settings FILE}
// --settings FILE [--machine CODE] [--date DD/MM/YYYY] [--dry-run] [--parallel N] [--timeout
// SECONDS].
QString synopsis(const AdminCommand& command) {
    QString s = kProgram + u' ' + command.name;
    for (const QString& a : command.arguments)
        s += u' ' + (a == kDatabaseArgument && takesDatabase(command)
                         ? QStringLiteral("{DB | --%1 FILE}").arg(settingsOption(command))
                         : a);
    QStringList choices;
    for (const AdminOption& o : command.options) {
        if (o.hidden)
            continue;
        if (!o.choice.isEmpty()) {
            if (choices.contains(o.choice))
                continue;
            choices << o.choice;
            QStringList alternatives;
            for (const AdminOption& a : command.options)
                if (a.choice == o.choice)
                    alternatives << optionUsage(a);
            s += QStringLiteral(" (") + alternatives.join(QStringLiteral(" | ")) + u')';
            continue;
        }
        s += u' ' + (o.required ? optionUsage(o) : u'[' + optionUsage(o) + u']');
    }
    return s;
}

// Lists the commands in table order with their summaries; --man is accepted by run but not named
// in this text.
QString generalHelp() {
    QString out = QStringLiteral("Usage: %1 COMMAND [ARGUMENTS] [OPTIONS]\n"
                                 "       %1 COMMAND --help\n"
                                 "       %1 --help | --version\n\n")
                      .arg(kProgram);
    // Indent 0 means no indentation, only wrapping at 80 columns.
    out += wrap(kDescription, 0) + u'\n';
    QList<QPair<QString, QString>> commands;
    for (const AdminCommand& c : adminCommands())
        commands.append({c.name, c.summary});
    out += QStringLiteral("Commands:\n") + table(commands) + u'\n';
    out += wrap(QStringLiteral("'%1 COMMAND --help' shows a command's arguments and options.").arg(kProgram),
                0) +
           u'\n';
    out += QStringLiteral("Exit codes:\n") + table(kExitCodes);
    const auto environment = allEnvironment();
    if (!environment.isEmpty())
        out += QStringLiteral("\nEnvironment:\n") + table(environment);
    return out;
}

QString commandHelp(const AdminCommand& command) {
    // Continuation lines of a long synopsis are indented 7 columns, the width of "Usage: ", while
    // the first line starts at column 0.
    QString out = wrap(QStringLiteral("Usage: ") + synopsis(command), 7, 0) + u'\n';
    for (const QString& p : helpParagraphs(command))
        out += wrap(p, 0) + u'\n';
    out += QStringLiteral("Options:\n") + table(optionRows(command));
    if (const auto environment = environmentOf(command); !environment.isEmpty())
        out += QStringLiteral("\nEnvironment:\n") + table(environment);
    out += QStringLiteral("\nExit codes:\n") + table(kExitCodes);
    return out;
}

// Assembles a section-1 manual page: every command's roff synopsis, then per command its help
// paragraphs and option rows, then exit status, environment and files; version is escaped like any
// other text.
QString manPage(const QString& version) {
    QString out =
        QStringLiteral(".TH VELMORA\\-ADMIN 1 \"\" \"Velmora %1\" \"Velmora\"\n").arg(roff(version));
    out += QStringLiteral(".SH NAME\nvelmora\\-admin \\- administration of the Velmora client\n");
    out += QStringLiteral(".SH SYNOPSIS\n");
    for (const AdminCommand& c : adminCommands())
        out += roffSynopsis(c) + QStringLiteral("\n.br\n");
    out += QStringLiteral("\\fBvelmora\\-admin\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR\n.br\n"
                          "\\fBvelmora\\-admin\\fR \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n");
    out += QStringLiteral(".SH DESCRIPTION\n") + roff(kDescription) + u'\n';
    out += QStringLiteral(".SH COMMANDS\n");
    for (const AdminCommand& c : adminCommands()) {
        out += QStringLiteral(".SS ") + roff(c.name) + u'\n' + roffSynopsis(c) + u'\n';
        for (const QString& p : helpParagraphs(c))
            out += QStringLiteral(".PP\n") + roff(p) + u'\n';
        out += roffRows(optionRows(c));
    }
    out += QStringLiteral(".SH EXIT STATUS\n") + roffRows(kExitCodes);
    const auto environment = allEnvironment();
    if (!environment.isEmpty())
        out += QStringLiteral(".SH ENVIRONMENT\n") + roffRows(environment);
    out += QStringLiteral(".SH FILES\n") +
           roffRows(
               {{QStringLiteral("velmora.ini"),
                 QStringLiteral("The program's settings file: beside the program when it runs from its build "
                                "folder, ~/.config/velmora/velmora.ini for an installed program.")},
                {QStringLiteral("DATABASE.ini"),
                 QStringLiteral("The server settings file beside the database (section [Database]).")}});
    return out;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // value(1) yields an empty string rather than failing when no command is given, so first can
    // be read before the size check.
    const QString first = arguments.value(1);
    if (arguments.size() < 2)
        return usageError(err, QStringLiteral("no command given."), nullptr);
    // help, -h and --help alone print the general help; followed by exactly one known command name
    // they print that command's help; anything else is a usage error.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        if (arguments.size() == 2) {
            out << generalHelp();
            out.flush();
            return ExitOk;
        }
        if (const AdminCommand* c = findCommand(arguments[2]); c && arguments.size() == 3) {
            out << commandHelp(*c);
            out.flush();
            return ExitOk;
        }
        return usageError(err, QStringLiteral("help takes one command name."), nullptr);
    }
    // --version and --man count only when alone; with more arguments they fall through to
    // findCommand and are reported as unknown commands.
    if (first == QLatin1String("--version") && arguments.size() == 2) {
        out << kProgram << ' ' << QCoreApplication::applicationVersion() << '\n';
        out.flush();
        return ExitOk;
    }
    if (first == QLatin1String("--man") && arguments.size() == 2) {
        out << manPage(QCoreApplication::applicationVersion());
        out.flush();
        return ExitOk;
    }
    const AdminCommand* command = findCommand(first);
    if (!command)
        return usageError(err, QStringLiteral("unknown command '%1'.").arg(first), nullptr);
    // The whole argument list is passed on; runCommand itself drops the command name.
    return runCommand(*command, arguments, out, err);
}

} // namespace AdminCommandLine
