/*
 * Picks the settings and output folders: beside the executable for a copy that is not installed,
 * or a velmora folder under the user's standard configuration or data location for an installed
 * one. Both public functions without arguments use the running program's folder.
 */
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolders {

namespace {

// Fixed, not the application name: velmora and velmora-admin must find the same files.
const QString kFolderName = QStringLiteral("velmora");

QString userFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QDir(QStandardPaths::writableLocation(location)).filePath(kFolderName);
    // mkpath leaves an existing folder as it is.
    QDir().mkpath(folder);
    return folder;
}

QString runningProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

} // namespace

bool isInstalled(const QString& programFolder) {
    // cleanPath drops a trailing slash, so "/usr/bin/" also matches; "/usr/lib/velmora" loses its
    // 12 characters, leaving the prefix "/usr", whose share/applications/velmora.desktop is then
    // checked.
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    QString prefix;
    if (folder.endsWith(QLatin1String("/lib/velmora")))
        prefix = folder.chopped(12);
    else if (folder.endsWith(QLatin1String("/bin")))
        prefix = folder.chopped(4);
    else
        return false;
    return QFileInfo::exists(prefix + QStringLiteral("/share/applications/velmora.desktop"));
}

QString settingsFolder(const QString& programFolder) {
    return isInstalled(programFolder) ? userFolder(QStandardPaths::GenericConfigLocation) : programFolder;
}

QString settingsFolder() {
    return settingsFolder(runningProgramFolder());
}

QString outputFolder(const QString& programFolder) {
    return isInstalled(programFolder) ? userFolder(QStandardPaths::GenericDataLocation) : programFolder;
}

QString outputFolder() {
    return outputFolder(runningProgramFolder());
}

} // namespace ProgramFolders
