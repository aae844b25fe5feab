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

std::unique_ptr<Database> openDatabase(const QString &location)
{
    if (location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://")))
        return std::make_unique<PgDatabase>(location);
    return std::make_unique<SqliteDatabase>(location);
}

} // namespace server
