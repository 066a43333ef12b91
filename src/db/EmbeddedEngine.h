#pragma once

#include <QString>

#include <optional>

// The embedded engine on this machine: where it keeps its lock files, and who holds a database file.
//
// The engine's lock files live by default in one folder for the whole machine (/tmp/firebird),
// owned by whoever used the engine first: a second user of the same PC, or anyone once a Firebird
// server has taken that folder, cannot open a local database at all. Each user gets a folder of
// their own instead. Two programs on the same file still cannot both write it: the engine, in its
// default ("Super") mode, takes an exclusive lock on the database file itself, whatever the lock
// folder, and a local attachment made with a private folder is checked to hold that lock.
namespace EmbeddedEngine {

// Points FIREBIRD_LOCK at a folder only this user can use, unless the variable is already set.
// Call it first thing in main(), before any database is touched. Returns the folder in effect
// ("" when the engine's default stays).
QString usePrivateLockFolder();

// True when this process chose the lock folder itself (usePrivateLockFolder set it).
bool privateLockFolderInUse();

// The folder usePrivateLockFolder picks for this user, made if missing ("" when none can be had).
QString privateLockFolder();

// "host:path", "host/port:path", "inet://..." name a server; anything else is a file the embedded
// engine opens ("C:\..." included).
bool isServerName(const QString& database);

// The process holding the exclusive lock of a database file.
struct Holder {
    qint64 pid = 0;
    QString program; // its command name ("firebird", "velmora", ...), "" when it cannot be read
    bool isServer() const;
};

// Who holds `file` exclusively; nullopt when nobody does, or when this machine cannot tell.
std::optional<Holder> exclusiveHolder(const QString& file);

// Whether `file`, just attached by this process, is locked exclusively (true when this machine
// cannot tell).
bool holdsExclusively(const QString& file);

} // namespace EmbeddedEngine
