#pragma once
// The version of the schema a database holds, and the steps that bring an older one forward.
#include "Database.h"

#include <QStringList>

namespace server {

// The version this server's schema is at.
int currentSchemaVersion();

struct SchemaState {
    int version = 0;     // 0: an empty database; 1 also for tables made before versions were kept
    QStringList missing; // tables ("T") and columns ("T.C") of this server's schema it lacks
};

// The tables the database holds (upper case), whoever made them.
QStringList existingTables(Database &db);

// What the database holds, read without changing anything.
SchemaState readSchemaState(Database &db);

// Creates the missing tables and columns, then runs every step after the database's version,
// each in its own transaction. A database of a newer version is refused untouched.
void upgradeSchema(Database &db);

// What --check-schema prints, and whether the server would change nothing at start-up.
struct SchemaReport {
    QString text;
    bool upToDate = false;
    bool newer = false; // the server refuses to start on it
};
SchemaReport checkSchema(Database &db);

} // namespace server
