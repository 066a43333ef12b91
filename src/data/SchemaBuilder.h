#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct ConnectionParams;

// The statements of an isql-style script: terminated by ";" (or the terminator chosen with
// SET TERM), comments and blank lines dropped, quoted text respected.
QStringList splitSqlScript(const QString& script);

// The database schema shipped with the program (tables, keys, indexes, procedure, fixed rows).
QString schemaScript();

// Runs the schema script on an open, empty database, committing after each statement.
void createSchema(Connection& connection);

// Brings an existing database up to the schema shipped with the program: every index the script
// declares that the database lacks is created (each in its own transaction). An index the
// database refuses (a unique one over duplicate rows, a table in use elsewhere) is left for the
// next start; its message goes to `refused`. Returns the names of the indexes created.
QStringList upgradeSchema(Connection& connection, QStringList* refused = nullptr);

// Creates the database file named in `params` and builds the schema in it. The file must not
// exist; on failure the half-made file is removed.
void createDatabaseWithSchema(const ConnectionParams& params, bool forcedWrites = true);
