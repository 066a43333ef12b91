// The table of velmora-admin's commands. A new command is one entry here; its handler lives in a
// source file of its own.

#include "AdminCommand.h"
#include "ProcessCommands.h"

// Handlers defined in their own source files; collectMeters is in CollectMetersCommand.cpp, and
// the ProcessCommands ones come from ProcessCommands.h. Each receives the AdminArgs that
// runCommand built after every usage check passed, and returns the exit code itself, so it may
// still return ExitUsage for a problem found only while running, as collectMeters does for an
// unreadable settings file. create-db's four options are all optional; the parser accepts
// --customers without --demo.
int createDb(const AdminArgs& args);
// stats takes PATH, not DB, so runCommand gives it neither the settings-file alternative nor the
// database help and environment rows; its one positional is required.
int stats(const AdminArgs& args);
// server-settings takes no positionals, so any is refused with "server-settings takes no
// arguments."; its four options marked true (host, path, name, user) are required, and its one
// environment row, VELMORA_DB_PASSWORD, shows in its own help and in the general help.
int serverSettings(const AdminArgs& args);
// import-readings takes two required positionals, PATH then FILE, and one switch, --dry-run;
// naming them PATH keeps it out of the DB handling.
int importReadings(const AdminArgs& args);
// collect-meters has its own required --settings, so its DB alternative becomes --server-settings;
// --machine may be repeated and reaches the handler as several values in order, and --parallel and
// --timeout are checked there against 1..256 and 1..60.
int collectMeters(const AdminArgs& args);
// statement's synopsis comes out as velmora-admin statement {DB | --settings FILE} --firm CODE
// [--customer CODE] --service CODE --from MM/YYYY --to MM/YYYY [--pdf FILE] [--email]
// [--program-dir DIR] [--invoices]; --pdf and --email carry no choice, so the parser requires
// neither and does not itself refuse both together.
int statement(const AdminArgs& args);

namespace {

// Shared by close, cancel-close, bill and cancel-billing: optional, since AdminOption's fourth
// member, required, keeps its default false; given twice, AdminArgs::value returns the last code.
AdminOption customerOption() {
    return {QStringLiteral("customer"), QStringLiteral("CODE"),
            QStringLiteral("Only the customer with this code (default: every customer).")};
}

// The trailing true sets required, so close refuses a command line without --until before its
// handler runs, with "--until DD/MM/YYYY is missing.".
AdminOption untilOption() {
    return {QStringLiteral("until"), QStringLiteral("DD/MM/YYYY"),
            QStringLiteral("Last day of the requisitions to close."), true};
}

// Appended to the help text of each of the four process commands. Its leading blank line makes
// paragraphs() split it off as a paragraph of its own, and helpParagraphs then puts the general DB
// text between the two, so the help reads: what the process does, how DB is given, then this text
// about output and exit codes.
QString processHelp() {
    return QStringLiteral(
        "\n\nDB is the database file, opened by the embedded engine. No question is asked: the process's "
        "final message is printed on the standard output and its progress on the error output. Exit 0 when "
        "the process ran (also when it found nothing to do), 1 when it failed (nothing is written), 2 on a "
        "usage error, a bad date or an unknown customer code.");
}

} // namespace

// The table is a function-local static, built once on the first call and kept for the program's
// life, so the pointers findCommand returns and the reference AdminArgs holds stay valid. Its
// order is the order of the general help, the manual page and the merged environment rows;
// findCommand stops at the first exact name match, so a second entry with the same name could
// never run.
const QList<AdminCommand>& adminCommands() {
    // Entries use designated initializers, which must follow AdminCommand's member order;
    // environment may be left out and stays empty. Options are braced in AdminOption's order name,
    // valueName, help, required, hidden, choice, so a fourth value true marks a required option;
    // no entry here sets hidden or choice. Six commands take DB first (close, cancel-close, bill,
    // cancel-billing, collect-meters, statement) and get the settings-file alternative; create-db,
    // stats and import-readings name theirs PATH and get neither it nor the database help.
    static const QList<AdminCommand> commands = {
        {
            .name = QStringLiteral("create-db"),
            .arguments = {QStringLiteral("PATH")},
            .options = {{QStringLiteral("demo"), QString(),
                         QStringLiteral(
                             "Fills the registers with demo data and a year of readings, closed and "
                             "billed month by month, the last month left open.")},
                        {QStringLiteral("customers"), QStringLiteral("N"),
                         QStringLiteral("With --demo: how many demo customers (60 unless given), to try the "
                                        "program at a real company's size.")},
                        {QStringLiteral("admin-password"), QStringLiteral("PW"),
                         QStringLiteral("Password of the administrator 'admin' (default: admin).")},
                        {QStringLiteral("program-dir"), QStringLiteral("DIR"),
                         QStringLiteral("Folder of the program whose settings file is pointed at the new "
                                        "database (default: this program's folder).")}},
            .summary = QStringLiteral("Creates a new database with the schema and its settings files."),
            .help = QStringLiteral(
                "Creates the database file PATH with the schema and the administrator 'admin'; it never "
                "overwrites a file. It writes the server settings file beside the database (PATH with the "
                "extension .ini, section [Database]) and points the program's settings file velmora.ini at "
                "it: beside the program in DIR, or in the user's folder (~/.config/velmora/velmora.ini) "
                "for an installed program.\n\n"
                "The database is opened by the embedded engine: run it on the machine that holds the file."),
            .handler = createDb,
        },
        {
            .name = QStringLiteral("stats"),
            .arguments = {QStringLiteral("PATH")},
            .options = {},
            .summary = QStringLiteral("Prints how many rows each table of a database holds."),
            .help = QStringLiteral(
                "Prints how many rows each table of the existing database file PATH holds. An embedded "
                "database is opened by one program at a time: close velmora before running it on the same "
                "file."),
            .handler = stats,
        },
        {
            .name = QStringLiteral("server-settings"),
            .arguments = {},
            .options = {{QStringLiteral("host"), QStringLiteral("HOST"),
                         QStringLiteral("Host name of the Firebird server as the workstations reach it."),
                         true},
                        {QStringLiteral("port"), QStringLiteral("N"),
                         QStringLiteral("TCP port of the server, when it is not 3050.")},
                        {QStringLiteral("path"), QStringLiteral("DIR"),
                         QStringLiteral("Folder of the database as the server sees it."), true},
                        {QStringLiteral("name"), QStringLiteral("FILE"),
                         QStringLiteral("File name of the database."), true},
                        {QStringLiteral("user"), QStringLiteral("USER"),
                         QStringLiteral("Database user the workstations log in with."), true},
                        {QStringLiteral("output"), QStringLiteral("INI"),
                         QStringLiteral("Where to write the server settings file (default: beside the "
                                        "database, DIR/FILE with the extension .ini).")}},
            .summary = QStringLiteral("Writes the server settings file that the workstations read."),
            .help = QStringLiteral(
                "Writes the server settings file (section [Database]) that leads the workstations to a "
                "database on a Firebird server, keeping whatever else the file holds, and prints what to "
                "put in each workstation's settings file.\n\n"
                "The password is never taken from the command line, which other users can see in the "
                "process list: it is read from the environment variable VELMORA_DB_PASSWORD, or asked for "
                "(twice, without echo) when that is not set, or read as one line from the standard input "
                "when that is not a terminal.\n\n"
                "The file holds the database password: keep it on a folder that only the office's users "
                "can read."),
            .handler = serverSettings,
            .environment = {{QStringLiteral("VELMORA_DB_PASSWORD"),
                             QStringLiteral("Password that server-settings writes for the database user.")}},
        },
        {
            .name = QStringLiteral("close"),
            .arguments = {QStringLiteral("DB")},
            .options = {untilOption(), customerOption()},
            .summary = QStringLiteral("Closes the open requisitions up to a day into daily summaries."),
            .help =
                QStringLiteral(
                    "Closes the open requisitions dated up to the day into daily summaries, for every "
                    "customer or "
                    "the one whose code is CODE, exactly as the closing dialog of the program does, in one "
                    "transaction.") +
                processHelp(),
            .handler = ProcessCommands::close,
        },
        {
            .name = QStringLiteral("cancel-close"),
            .arguments = {QStringLiteral("DB")},
            .options = {{QStringLiteral("from"), QStringLiteral("DD/MM/YYYY"),
                         QStringLiteral("First day of the summaries to delete."), true},
                        {QStringLiteral("to"), QStringLiteral("DD/MM/YYYY"),
                         QStringLiteral("Last day of the summaries to delete."), true},
                        customerOption()},
            .summary =
                QStringLiteral("Deletes the unbilled summaries of a period and reopens their requisitions."),
            .help = QStringLiteral("Deletes the unbilled summaries dated in the period and reopens their "
                                   "requisitions, exactly as the closing cancellation dialog does, in one "
                                   "transaction.") +
                    processHelp(),
            .handler = ProcessCommands::cancelClose,
        },
        {
            .name = QStringLiteral("bill"),
            .arguments = {QStringLiteral("DB")},
            .options = {{QStringLiteral("date"), QStringLiteral("DD/MM/YYYY"),
                         QStringLiteral("Billing date: it gives each customer its competence."), true},
                        customerOption()},
            .summary = QStringLiteral("Bills the closed summaries up to each customer's competence."),
            .help =
                QStringLiteral("Bills the closed summaries up to the competence the billing date gives each "
                               "customer, into normal, complement and excess rows under one invoice number "
                               "per customer, exactly as the billing dialog does, in one transaction. A "
                               "customer already billed in that competence is skipped.") +
                processHelp(),
            .handler = ProcessCommands::bill,
        },
        {
            .name = QStringLiteral("cancel-billing"),
            .arguments = {QStringLiteral("DB")},
            .options = {{QStringLiteral("month"), QStringLiteral("MM/YYYY"),
                         QStringLiteral("Competence whose billing is undone."), true},
                        customerOption()},
            .summary =
                QStringLiteral("Deletes the billing rows of a competence and unbills their summaries."),
            .help =
                QStringLiteral("Deletes the billing rows of the competence and unbills the summaries they "
                               "consumed, exactly as the billing cancellation dialog does, in one "
                               "transaction.") +
                processHelp(),
            .handler = ProcessCommands::cancelBilling,
        },
        {
            .name = QStringLiteral("import-readings"),
            .arguments = {QStringLiteral("PATH"), QStringLiteral("FILE")},
            .options = {{QStringLiteral("dry-run"), QString(),
                         QStringLiteral("Checks every line and reports, writing nothing.")}},
            .summary = QStringLiteral("Imports meter readings from a collection tool's file."),
            .help = QStringLiteral(
                "Saves each line of FILE as a new meter reading of the database file PATH, through the same "
                "rules as the readings form, with the machine's customer, site and sector. FILE is UTF-8 "
                "text with a header line and ';' (or ',') between columns, found by name: equipamento (the "
                "machine's code), data (dd/mm/yyyy), digital and analogico (either may be empty) and, "
                "optionally, considerada (the quantity to bill; the produced one when absent).\n\n"
                "Each accepted line is committed with its requisition; a refused line writes nothing. The "
                "machine's placement is never changed. It prints \"linha N: ok\" or \"linha N: \" and the "
                "reason per line, warnings as \"linha N: aviso: ...\", then the totals. Exit status 0 when "
                "every line was imported, 1 when some line was refused, 2 when the file cannot be read or a "
                "column is missing."),
            .handler = importReadings,
        },
        {
            .name = QStringLiteral("collect-meters"),
            .arguments = {QStringLiteral("DB")},
            .options =
                {{QStringLiteral("settings"), QStringLiteral("FILE"),
                  QStringLiteral("The collection settings file with the SNMP access of each profile."), true},
                 {QStringLiteral("machine"), QStringLiteral("CODE"),
                  QStringLiteral("Only the machine with this code; may be repeated (default: every machine "
                                 "with a network address).")},
                 {QStringLiteral("date"), QStringLiteral("DD/MM/YYYY"),
                  QStringLiteral("The reading date (default: today); a future date is refused.")},
                 {QStringLiteral("dry-run"), QString(),
                  QStringLiteral("Reads and prints; stores neither readings nor attempts.")},
                 {QStringLiteral("parallel"), QStringLiteral("N"),
                  QStringLiteral("Printers asked at once (default 32, at most 256).")},
                 {QStringLiteral("timeout"), QStringLiteral("SECONDS"),
                  QStringLiteral("How long to wait for a printer's answer, once retried (default 3).")}},
            .summary =
                QStringLiteral("Reads the machines' page counters over SNMP and stores them as readings."),
            .help = QStringLiteral(
                "Asks every machine of the database file DB that has a network address (or those named with "
                "--machine) for its counter and serial number over SNMP, as its collection profile says, and "
                "stores what it answered as the day's reading through the same rules as the readings form, "
                "with its requisition. The serial number read must be the machine's; a counter lower than "
                "the "
                "machine's latest reading is not stored but recorded for review; a machine's first reading "
                "is "
                "its baseline and bills nothing; a machine already read on the date is not asked again. "
                "Every "
                "attempt is recorded and shown in the program's \"Coleta de Contadores\".\n\n"
                "FILE holds one [perfil NAME] section per profile: versao=2c or 3, comunidade= (2c), "
                "usuario=, "
                "autenticacao=SHA or SHA256, senha_autenticacao=, privacidade=AES or none, "
                "senha_privacidade= "
                "(3), and optionally contador=, serie=, unidade= (numeric OIDs over the built-in profile). "
                "A file holding a password or community that other users can read is refused.\n\n"
                "It prints one line per machine, \"CODE: lido N (anterior P, +D)\" or \"CODE: \" and the "
                "reason, then the totals. Exit status 0 when every machine with an address was stored (or "
                "already read on the date), 1 when any was not, 2 for a wrong command line, an unknown "
                "machine code or an unreadable settings file."),
            .handler = collectMeters,
        },
        {
            .name = QStringLiteral("statement"),
            .arguments = {QStringLiteral("DB")},
            .options = {{QStringLiteral("firm"), QStringLiteral("CODE"), QStringLiteral("Code of our firm."),
                         true},
                        {QStringLiteral("customer"), QStringLiteral("CODE"),
                         QStringLiteral("Code of a customer; may be repeated. Left out with --email: every "
                                        "customer of the firm and service with readings in the period.")},
                        {QStringLiteral("service"), QStringLiteral("CODE"),
                         QStringLiteral("Service code of the customers' price tables."), true},
                        {QStringLiteral("from"), QStringLiteral("MM/YYYY"),
                         QStringLiteral("First statement month."), true},
                        {QStringLiteral("to"), QStringLiteral("MM/YYYY"),
                         QStringLiteral("Last statement month."), true},
                        {QStringLiteral("pdf"), QStringLiteral("FILE"),
                         QStringLiteral("Writes the statement of the one customer to FILE.")},
                        {QStringLiteral("email"), QString(),
                         QStringLiteral("Writes each statement's PDF and its e-mail request file.")},
                        {QStringLiteral("program-dir"), QStringLiteral("DIR"),
                         QStringLiteral("Folder of the program under which the PDF and Email folders are "
                                        "(with --email).")},
                        {QStringLiteral("invoices"), QString(),
                         QStringLiteral("Creates the ERP invoices, one per competence of each statement.")}},
            .summary = QStringLiteral("Writes the meter statements of a period as PDF and e-mail requests."),
            .help = QStringLiteral(
                "Produces the meter statement of each customer exactly as the statement dialog does: monthly "
                "or annual by the customer's contract type, over the statement months --from..--to and the "
                "customer's closing day. --pdf writes it to FILE; --email writes the PDF under "
                "DIR/PDF/Demonstrativo de Leitura de Contadores and the request file for the mail sender "
                "under "
                "DIR/Email/Caixa de Saída, creating the folders; --invoices creates the ERP invoices first. "
                "A progress line per customer goes to the error output, and a summary of what was written "
                "and "
                "what was refused, and why, to the standard output.\n\nExit 0 when every statement asked for "
                "was written, 1 when some was refused, 2 on a usage error."),
            .handler = statement,
        },
    };
    // Every call returns a reference to the same const list built on the first call.
    return commands;
}
