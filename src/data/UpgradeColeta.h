#pragma once

#include <QStringList>

class Connection;

// What an older database needs for meter collection beyond new tables and columns: the reading
// counters widened to BIGINT (a 32-bit column overflows at 2,147,483,647 pages), the origin of the
// readings already stored ('D': typed), and the built-in collection profiles. Each step runs only
// when the database still lacks it; a failed step is left for the next start, its
// message added to `refused`.
void upgradeColeta(Connection& connection, QStringList* refused = nullptr);
