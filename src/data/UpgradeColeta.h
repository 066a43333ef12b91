#pragma once

#include <QStringList>

class Connection;

// What an older database needs for meter collection beyond new tables, columns and fixed rows: the
// reading counters widened to BIGINT (a 32-bit column overflows at 2,147,483,647 pages). Runs only
// for the columns still 32-bit; a failure is left for the next start, its message added to
// `refused`.
void upgradeColeta(Connection& connection, QStringList* refused = nullptr);
