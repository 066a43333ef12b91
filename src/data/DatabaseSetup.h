#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "DemoData.h"
#include "db/Connection.h"
#include "framework/VelmoraError.h"

// A database that could not be set up; the text says what and where, for the person at the console.
class SetupError : public VelmoraError {
public:
    using VelmoraError::VelmoraError;
};

struct DatabaseSetupOptions {
    QString databasePath;                            // local file; must not exist yet
    QString adminPassword = QStringLiteral("admin"); // for user 1
    bool demo = false;
    DemoOptions demoOptions;
    // Folder of the program-named INI that points the program at the new database; empty: leave
    // it alone.
    QString programDir;
    QString programName = QStringLiteral("velmora");
    // Login the server settings file gives the program. The password is the one the installations
    // have always used; it lives in the settings file, not in the program.
    QString databaseUser = QStringLiteral("SYSDBA");
    QString databasePassword = QStringLiteral("quillfern");
    // Off only for throw-away databases (tests).
    bool forcedWrites = true;
};

struct DatabaseSetupResult {
    QString databasePath;
    QString serverSettingsPath;
    QString programIniPath; // empty when not written
    QList<DemoLogin> demoLogins;
};

// Creates the database with the schema, sets the administrator's password, fills the demo data when
// asked and writes the settings chain (server settings file beside the database, then the
// program-named INI). On any failure throws SetupError and leaves nothing of its own behind: no
// database file, no settings file it created, the previous text of a settings file it changed.
DatabaseSetupResult createDatabase(const DatabaseSetupOptions& options);

// Login for an existing database as velmora-admin's commands name it: a local file (embedded
// engine), a server's connection string host[/port]:path, or a settings file that leads to it
// (DatabaseLocation::params; SetupError when it cannot be opened that way).
ConnectionParams localDatabaseParams(const QString& databasePath);

// Every table of the database with its number of rows, by table name.
QList<QPair<QString, qint64>> tableRowCounts(Connection& connection);
