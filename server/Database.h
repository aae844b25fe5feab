#pragma once
// One connection to the storage engine, as the server uses it: statements with positional
// parameters, typed results, transactions. SqliteDatabase and PgDatabase implement it.
#include "rpc/Wire.h"

#include <QString>
#include <functional>
#include <optional>
#include <memory>

namespace server {

enum class Engine { Sqlite, Postgres };

struct ResultColumn {
    QString name;
    rpc::FieldType type = rpc::FieldType::String;
    int size = 0;
    QString table;  // table and column the value comes straight from, when it does
    QString column;
};

struct ResultSet {
    QList<ResultColumn> columns;
    QList<rtl::VariantList> rows;
};

// The companies a client's read sees: the session's (its company, or all the user's when it has
// none) in the company tables, all the user's in the tables of the companies themselves.
struct CompanyScope {
    QList<int> user;
    QList<int> session;
};

// What a statement sent by a client may do; the engine refuses anything more.
struct Restriction {
    bool readOnly = false;     // no write of any kind
    QString writableTable;     // with readOnly false: the one table it may change (upper case)
    // Reads: rows of the company tables (companyTables()) only of these companies.
    std::optional<CompanyScope> companies;
};

class Database {
public:
    virtual ~Database() = default;
    virtual Engine engine() const = 0;
    virtual QString name() const = 0;

    // Runs one statement with ?1..?n (SQLite) or $1..$n (PostgreSQL) parameters.
    virtual ResultSet query(const QString &sql, const rtl::VariantList &params) = 0;
    virtual qint64 execute(const QString &sql, const rtl::VariantList &params = {}) = 0;
    // A statement that came from a client: exactly one, within the restriction.
    virtual ResultSet clientQuery(const QString &sql, const rtl::VariantList &params,
                                  const Restriction &restriction) = 0;
    virtual qint64 clientExecute(const QString &sql, const rtl::VariantList &params,
                                 const Restriction &restriction) = 0;
    virtual void executeScript(const QString &sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // The user's date format (dd/mm/yyyy, mm/dd/yyyy, yyyy/mm/dd) for dates sent as text.
    virtual void setDateFormat(const QString &format) = 0;
    // False once the connection to the engine is lost: the pool then drops it.
    virtual bool healthy() const { return true; }

    QString placeholder(int index) const
    {
        return (engine() == Engine::Sqlite ? QStringLiteral("?%1") : QStringLiteral("$%1")).arg(index);
    }
};

// Runs body in a transaction: committed when it returns, rolled back when it throws.
void inTransaction(Database &db, const std::function<void()> &body);

// Opens "postgresql://..." URLs on PostgreSQL, anything else as an SQLite file.
std::unique_ptr<Database> openDatabase(const QString &location);

// Internal tables of the server (sessions, password hashes, outbox): never reachable by clients.
bool isInternalTable(const QString &table);

} // namespace server
