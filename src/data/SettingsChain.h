#pragma once

#include <QString>

#include "db/Connection.h"

// The chain of local settings files that leads to the database: the program-named INI beside the
// program names the server settings file, which sits beside the database and says where it is and
// how to log in.
namespace SettingsChain {

// Sections and keys of the program-named INI.
inline constexpr char ProgramSection[] = "IniServidor";
inline constexpr char ServerFileKey[] = "nomearquivo";
inline constexpr char ApplicationsSection[] = "Applicativos";
inline constexpr char CalculatorKey[] = "calculadora";
// Section of the server settings file.
inline constexpr char DatabaseSection[] = "Database";

// "<settings folder>/<program base name>.ini": velmora -> velmora.ini, Cliente.exe -> Cliente.ini.
// The settings folder is the program's own, or the user's configuration folder for an installed
// program (ProgramFolders::settingsFolder).
QString programIniPath(const QString& programFilePath);
// The same for the running program.
QString programIniPath();

// `nomearquivo` of section `IniServidor`: the full path of the server settings file ("" when the
// file or the key is missing).
QString readServerSettingsPath(const QString& programIni);
// Writes it, keeping the rest of the file; false (with `error`) when the file cannot be written.
bool writeServerSettingsPath(const QString& programIni, const QString& serverSettingsPath,
                             QString* error = nullptr);
// `calculadora` of section `Applicativos`.
QString readCalculatorPath(const QString& programIni);

// The server settings file of a database file: same folder and base name, extension "ini"
// (D:\Dados\BASE.fdb -> D:\Dados\BASE.ini).
QString serverSettingsPathForDatabase(const QString& databaseFile);

// Section `Database` of the server settings file.
struct ServerSettings {
    QString servidor; // host; empty for a local or mapped-path database
    QString path;     // folder as the server sees it, ending in a separator
    QString name;     // file name
    QString usuario;  // database user; empty means SYSDBA
    QString senha;    // database password

    // servidor:path+name, or path+name (connectionString()).
    QString databaseName() const;
    // Database name, user and password, with ISC_USER / ISC_PASSWORD overriding the file.
    ConnectionParams connectionParams() const;
};

ServerSettings readServerSettings(const QString& serverSettingsPath);

// "Dados do arquivo de inicialização incorreto ou servidor inativo..." followed by what was tried
// and why it failed: the settings file, the server and database it names, and `reason` (the
// database's own message), or that the file is missing.
QString connectionFailureMessage(const QString& serverSettingsPath, const QString& reason);
// Writes the five keys, keeping the rest of the file. The file holds the database password: it is
// left readable by its owner alone, or also by the members of `group` when one is named.
bool writeServerSettings(const QString& serverSettingsPath, const ServerSettings& settings,
                         QString* error = nullptr, const QString& group = {});

} // namespace SettingsChain
