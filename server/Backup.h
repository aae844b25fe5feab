#pragma once
// Copies of the whole database: taken while servers use it, restored only into an empty one.
#include "Database.h"

namespace server {

// Writes a consistent copy of the database to a new file (SQLite: the online backup API;
// PostgreSQL: pg_dump's custom format). An existing file is never overwritten.
void backupDatabase(const Storage &storage, const QString &file);

// Fills an empty database from a copy made by backupDatabase; a database holding any table is
// refused untouched.
void restoreDatabase(const Storage &storage, const QString &file);

} // namespace server
