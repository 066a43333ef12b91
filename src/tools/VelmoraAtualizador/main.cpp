// Runs from the update folder: copies the master copy over the workstation's program and starts it
// again. Arguments: @F1 @M<update folder> @E<program folder> @A<program file>, spaces in the folders
// written as "§".
#include "shell/UpdaterPrograms.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString error;
    if (!UpdaterPrograms::runVelmoraAtualizador(QCoreApplication::arguments().mid(1),
                                                &VersionCheck::startDetached,
                                                UpdaterPrograms::DefaultAttempts, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}
