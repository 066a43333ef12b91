#pragma once

#include <QString>

// Where the program keeps its own files. A copy run from its build folder (or unpacked anywhere by
// hand) keeps them beside the executable, as it always did. An installed copy cannot write its
// folder (/usr/lib/velmora): it keeps the program-named settings file in the user's configuration
// folder (~/.config/velmora) and the Excel, PDF and e-mail folders in the user's data folder
// (~/.local/share/velmora). Every file the program writes for itself goes through these two.
namespace ProgramFolders {

// True when `programFolder` is <prefix>/bin or <prefix>/lib/velmora of an installation, that is
// when <prefix>/share/applications/velmora.desktop exists.
bool isInstalled(const QString& programFolder);

// Folder of the program-named settings file and of IBUtil.INI. For an installed copy the folder is
// created when missing.
QString settingsFolder(const QString& programFolder);
QString settingsFolder(); // of the running program

// Folder under which the Excel, PDF and e-mail folders are made. For an installed copy the folder
// is created when missing.
QString outputFolder(const QString& programFolder);
QString outputFolder(); // of the running program

} // namespace ProgramFolders
