// velmora-admin: creates databases (optionally with demo data) and reports what one holds.

#include "data/DatabaseSetup.h"
#include "db/DatabaseError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <exception>

namespace {

enum ExitCode { Ok = 0, Failure = 1, Usage = 2 };

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

const char* const kUsage =
    "Usage:\n"
    "  velmora-admin create-db PATH [--demo [--customers N]] [--admin-password PW] [--program-dir DIR]\n"
    "  velmora-admin stats PATH\n"
    "\n"
    "create-db  creates a new database file with the schema, the administrator 'admin'\n"
    "           (password 'admin' unless given) and the settings files that lead the\n"
    "           program to it: PATH's .ini beside it and DIR/velmora.ini (DIR defaults\n"
    "           to this program's folder). --demo fills the registers with demo data;\n"
    "           --customers gives how many customers (60 unless given).\n"
    "stats      prints how many rows each table of an existing database holds.\n";

int usageError(const QString& message) {
    if (!message.isEmpty())
        err() << message << '\n';
    err() << kUsage;
    err().flush();
    return Usage;
}

void printCounts(const QString& database) {
    Connection c(localDatabaseParams(database));
    c.open();
    const auto counts = tableRowCounts(c);
    out() << "Database: " << QDir::toNativeSeparators(database) << '\n';
    for (const auto& [table, rows] : counts)
        out() << "  " << qSetFieldWidth(26) << Qt::left << table << qSetFieldWidth(8) << Qt::right << rows
              << qSetFieldWidth(0) << Qt::left << '\n';
}

int createDb(const QString& path, const QCommandLineParser& parser, const QCommandLineOption& demo,
             const QCommandLineOption& adminPassword, const QCommandLineOption& programDir,
             const QCommandLineOption& customers) {
    DatabaseSetupOptions options;
    options.databasePath = path;
    options.demo = parser.isSet(demo);
    if (parser.isSet(customers)) {
        bool ok = false;
        options.demoOptions.customers = parser.value(customers).toInt(&ok);
        if (!ok || options.demoOptions.customers < 1 || !options.demo)
            return usageError(QStringLiteral("--customers takes a positive number and goes with --demo."));
    }
    if (parser.isSet(adminPassword))
        options.adminPassword = parser.value(adminPassword);
    options.programDir =
        parser.isSet(programDir) ? parser.value(programDir) : QCoreApplication::applicationDirPath();

    QElapsedTimer timer;
    timer.start();
    const DatabaseSetupResult result = createDatabase(options);
    const qint64 ms = timer.elapsed();

    out() << "Created " << QDir::toNativeSeparators(result.databasePath) << " in " << ms << " ms\n";
    out() << "Server settings file: " << QDir::toNativeSeparators(result.serverSettingsPath) << '\n';
    if (!result.programIniPath.isEmpty())
        out() << "Program settings file: " << QDir::toNativeSeparators(result.programIniPath) << '\n';
    out() << "Logins:\n";
    out() << "  admin (Administradores), password "
          << (parser.isSet(adminPassword) ? QStringLiteral("as given") : QStringLiteral("admin")) << '\n';
    for (const DemoLogin& l : result.demoLogins)
        out() << "  " << l.login << " (" << l.group << "), password " << l.password << '\n';
    printCounts(result.databasePath);
    return Ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-admin"));

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Fill the registers with demo data."));
    const QCommandLineOption adminPassword(QStringLiteral("admin-password"),
                                           QStringLiteral("Password of the administrator."),
                                           QStringLiteral("PW"));
    const QCommandLineOption programDir(QStringLiteral("program-dir"),
                                        QStringLiteral("Folder of the program's settings file."),
                                        QStringLiteral("DIR"));
    // Large demo registers, to try the program at a real company's size.
    const QCommandLineOption customers(QStringLiteral("customers"),
                                       QStringLiteral("Number of demo customers."), QStringLiteral("N"));
    parser.addOptions({help, demo, adminPassword, programDir, customers});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create-db or stats"));
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("database file"));

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        out() << kUsage;
        return Ok;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return usageError(args.isEmpty() ? QString()
                                         : QStringLiteral("Expected a command and a database file."));
    const QString& command = args[0];
    const QString& path = args[1];

    try {
        if (command == QLatin1String("create-db"))
            return createDb(path, parser, demo, adminPassword, programDir, customers);
        if (command == QLatin1String("stats")) {
            if (parser.isSet(demo) || parser.isSet(adminPassword) || parser.isSet(programDir) ||
                parser.isSet(customers))
                return usageError(QStringLiteral("stats takes no options."));
            printCounts(path);
            return Ok;
        }
        return usageError(QStringLiteral("Unknown command: %1").arg(command));
    } catch (const VelmoraError& e) {
        err() << e.message() << '\n';
    } catch (const DatabaseError& e) {
        err() << e.message() << '\n';
    } catch (const std::exception& e) {
        err() << e.what() << '\n';
    }
    return Failure;
}
