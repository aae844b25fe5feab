#include "Database.h"

#include "PgDatabase.h"
#include "SqliteDatabase.h"

namespace server {

void inTransaction(Database &db, const std::function<void()> &body)
{
    db.begin();
    try {
        body();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
}

void inClientTransaction(Database &db, const std::function<void()> &body)
{
    db.clientScript(db.engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        body();
    } catch (...) {
        db.clientScript(QStringLiteral("ROLLBACK"));
        throw;
    }
    db.clientScript(QStringLiteral("COMMIT"));
}

bool isPostgresUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<Database> openDatabase(const Storage &storage)
{
    if (isPostgresUrl(storage.location))
        return std::make_unique<PgDatabase>(storage.location, storage.clientLocation, storage.limits);
    return std::make_unique<SqliteDatabase>(storage.location, storage.limits);
}

} // namespace server
