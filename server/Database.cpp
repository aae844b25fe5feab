/*
 * Holds the engine-independent half of the storage layer: it chooses the engine from the location,
 * feeds query results to a row sink, and wraps work in transactions. The default client read first
 * builds the whole result and then replays it to the sink in the order columns, startRow, values,
 * endRow. A deadlock surfaces as an exception, so the transaction wrappers roll back and pass it
 * on, and the retry helper outside them starts over.
 */
#include "Database.h"

#include "PgDatabase.h"
#include "SqliteDatabase.h"

#include "rtl/Exception.h"

#include <QRandomGenerator>
#include <chrono>
#include <thread>

namespace server {

void RowSink::value(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: null(); break;
    case rtl::VarType::Bool: boolean(value.toBool()); break;
    case rtl::VarType::Int: integer(value.toInt()); break;
    case rtl::VarType::Double: real(value.toDouble()); break;
    case rtl::VarType::DateTime: dateTime(value.toDateTime()); break;
    case rtl::VarType::String: text(value.toString().toUtf8()); break;
    case rtl::VarType::Bytes: bytes(value.toBytes()); break;
    case rtl::VarType::Array: throw rtl::EDatabaseError(QStringLiteral("Un arreglo no puede ser un valor de una columna"));
    }
}

void ResultBuilder::startRow()
{
    result.rows.append(rtl::VariantList());
    // The pointer is taken again for each row because the append may move the list's elements;
    // values may only arrive after startRow.
    m_row = &result.rows.last();
    m_row->reserve(result.columns.size());
}

void Database::clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink)
{
    const ResultSet result = clientQuery(sql, params);
    sink.columns(result.columns);
    for (const rtl::VariantList &row : result.rows) {
        sink.startRow();
        for (const rtl::Variant &v : row)
            sink.value(v);
        sink.endRow();
    }
}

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
    db.clientScript(db.clientBegin());
    try {
        body();
    } catch (...) {
        db.clientScript(QStringLiteral("ROLLBACK"));
        throw;
    }
    db.clientScript(QStringLiteral("COMMIT"));
}

void retryOnDeadlock(const std::function<void()> &attempt, const std::function<void()> &cleanUp)
{
    for (int round = 1;; ++round) {
        try {
            attempt();
            return;
        } catch (const EDeadlock &) {
            // Clean-up also runs after the fifth and last failure, before the exception goes on to
            // the caller. Other exceptions leave at once, without clean-up.
            if (cleanUp)
                cleanUp();
            // Four pauses are possible: 20 to 99 ms after the first round, growing to 80 to 396 ms
            // after the fourth.
            if (round == 5)
                throw;
            // Sides that met once meet again if they start over together: each waits a while of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(20, 100) * round));
        }
    }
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
