#pragma once

#include <QString>

#include "db/Connection.h"

// The database a command names, in any of the forms an administrator has at hand:
// - a local database file, opened by the embedded engine;
// - a Firebird server's connection string, host[/port]:path, with the database user and password
//   from ISC_USER and ISC_PASSWORD;
// - a settings file: the server settings file the workstations read (section [Database], its user
//   and password, which ISC_USER / ISC_PASSWORD override), or a program settings file velmora.ini
//   that names one (the same chain the desktop program follows).
// The user and password are never taken from a command line.
namespace DatabaseLocation {

// How to log in to it. Throws SetupError when it cannot be opened that way: no such file, a settings
// file that leads nowhere, a server without a password, or a local file that a running server or
// another program holds (the message, in Portuguese, says what to pass instead).
ConnectionParams params(const QString& database);

} // namespace DatabaseLocation
