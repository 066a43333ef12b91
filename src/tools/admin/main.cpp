// velmora-admin: creates databases and their settings files, and reports what one holds. The
// commands are the table in Commands.cpp.

#include "AdminCommand.h"
#include "db/EmbeddedEngine.h"
#include "dialogs/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[]) {
    // Before any database is touched: the embedded engine reads its lock folder once.
    EmbeddedEngine::usePrivateLockFolder();
    // The statements are drawn into PDFs, which takes fonts: a windowless GUI application.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && qstrcmp(argv[1], "statement") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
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
