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

// Brings an existing database up to the schema shipped with the program, from the script alone:
// tables it lacks are created with their fixed rows, keys and constraints; columns a table lacks
// are added as the script declares them (with foreign keys naming them); missing sequences,
// procedures, triggers, views and indexes are created. Each change runs in its own transaction; one
// the database refuses (a unique index over duplicate rows, a NOT NULL column without default on a
// filled table, a table in use elsewhere) is left for the next start with its message in `refused`.
// Changes of type or data need their own step. Returns what was created ("TABLE", "TABLE.COLUMN",
// index and sequence names, ...).
QStringList upgradeSchema(Connection& connection, QStringList* refused = nullptr);

// Creates the database file named in `params` and builds the schema in it. The file must not
// exist; on failure the half-made file is removed.
void createDatabaseWithSchema(const ConnectionParams& params, bool forcedWrites = true);
