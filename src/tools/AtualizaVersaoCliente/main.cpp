// Runs from the shared folder: replaces the workstation's program named in AtualizaVersaoCliente.ini
// with the newer copy beside this program and starts it again.
#include "shell/UpdaterPrograms.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString error;
    if (!UpdaterPrograms::runAtualizaVersaoCliente(QCoreApplication::applicationDirPath(),
                                                   &VersionCheck::startDetached,
                                                   UpdaterPrograms::DefaultAttempts, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}
