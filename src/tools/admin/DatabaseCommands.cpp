// create-db and stats.

#include "AdminCommand.h"
#include "PasswordPrompt.h"
#include "data/DatabaseSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

// Opens its own connection to the named local database and writes the database's name, then one
// line per table from tableRowCounts: the table name left-aligned in 26 characters and its row
// count right-aligned in 8.
void printCounts(QTextStream& out, const QString& database) {
    Connection c(localDatabaseParams(database));
    c.open();
    const auto counts = tableRowCounts(c);
    out << "Database: " << QDir::toNativeSeparators(c.databaseName()) << '\n';
    // The field width is set back to 0 before each newline, so the '\n' is not padded and later
    // writes to the shared stream are not widened.
    for (const auto& [table, rows] : counts)
        out << "  " << qSetFieldWidth(26) << Qt::left << table << qSetFieldWidth(8) << Qt::right << rows
            << qSetFieldWidth(0) << Qt::left << '\n';
}

} // namespace

// Every option is checked before createDatabase runs, so a bad command line throws UsageError
// without writing anything.
int createDb(const AdminArgs& args) {
    DatabaseSetupOptions options;
    options.databasePath = args.argument(0);
    options.demo = args.isSet(QStringLiteral("demo"));
    if (args.isSet(QStringLiteral("customers"))) {
        bool ok = false;
        options.demoOptions.customers = args.value(QStringLiteral("customers")).toInt(&ok);
        // Refused when the value is not a number, is below 1, or comes without --demo:
        // "--customers 0" and "--customers 5" without --demo both throw.
        if (!ok || options.demoOptions.customers < 1 || !options.demo)
            throw UsageError(QStringLiteral("--customers takes a positive number and goes with --demo."));
    }
    if (args.isSet(QStringLiteral("admin-password")))
        throw UsageError(QStringLiteral(
            "--admin-password is no longer accepted: a password on the command line is seen by every user in "
            "the process list. Set VELMORA_ADMIN_PASSWORD, or type the password when asked."));
    // The demo's logins are the documented ones; a real database gets a password of its own.
    const char* const variable = "VELMORA_ADMIN_PASSWORD";
    // A real database always gets a password, from the variable or the prompt. A demo gets one
    // only when VELMORA_ADMIN_PASSWORD is set; otherwise adminPassword keeps its default and the
    // summary below reports the password as "admin".
    const bool passwordGiven = !options.demo || qEnvironmentVariableIsSet(variable);
    if (passwordGiven)
        options.adminPassword =
            PasswordPrompt::newPassword(variable, QStringLiteral("the administrator 'admin'"));
    options.programDir = args.isSet(QStringLiteral("program-dir")) ? args.value(QStringLiteral("program-dir"))
                                                                   : QCoreApplication::applicationDirPath();

    // The time covers only createDatabase, not the checks or the password prompt.
    QElapsedTimer timer;
    timer.start();
    const DatabaseSetupResult result = createDatabase(options);
    const qint64 ms = timer.elapsed();

    QTextStream& out = args.out();
    out << "Created " << QDir::toNativeSeparators(result.databasePath) << " in " << ms << " ms\n";
    out << "Server settings file: " << QDir::toNativeSeparators(result.serverSettingsPath) << '\n';
    // An empty programIniPath leaves this line out.
    if (!result.programIniPath.isEmpty())
        out << "Program settings file: " << QDir::toNativeSeparators(result.programIniPath) << '\n';
    out << "Logins:\n";
    out << "  admin (Administradores), password "
        << (passwordGiven ? QStringLiteral("as given") : QStringLiteral("admin")) << '\n';
    for (const DemoLogin& l : result.demoLogins)
        out << "  " << l.login << " (" << l.group << "), password " << l.password << '\n';
    // The counts are read through a new connection to the database just created.
    printCounts(out, result.databasePath);
    return ExitOk;
}

int stats(const AdminArgs& args) {
    printCounts(args.out(), args.argument(0));
    return ExitOk;
}
