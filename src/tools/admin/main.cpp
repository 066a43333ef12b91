// velmora-admin: creates databases and their settings files, and reports what one holds. The
// commands are the table in Commands.cpp.

#include "AdminCommand.h"
#include "framework/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // Nobody answers questions here: the core's messages go to the error output, questions take
    // their default.
    ConsoleDialogs dialogs;
    const Dialogs::Scope dialogsScope(dialogs);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return AdminCommandLine::run(QCoreApplication::arguments(), out, err);
}
