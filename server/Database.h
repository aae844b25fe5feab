#pragma once
// One connection to the storage engine, as the server uses it: statements with positional
// parameters, typed results, transactions. SqliteDatabase and PgDatabase implement it.
#include "rpc/Wire.h"
#include "rtl/Exception.h"

#include <QString>
#include <functional>
#include <optional>
#include <memory>

namespace server {

enum class Engine { Sqlite, Postgres };

// A statement the engine ended to break a deadlock with another connection: nothing of its
// transaction remains, and running the transaction again is safe.
class EDeadlock : public rtl::EDatabaseError {
public:
    using rtl::EDatabaseError::EDatabaseError;
};

struct ResultColumn {
    QString name{};
    rpc::FieldType type = rpc::FieldType::String;
    int size = 0;
    QString table{};  // table and column the value comes straight from, when it does
    QString column{};
};

struct ResultSet {
    QList<ResultColumn> columns;
    QList<rtl::VariantList> rows;
};

// Takes a read's rows value by value as the engine hands them over, so that an answer can be
// written without a copy of the whole result.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QList<ResultColumn> &columns) = 0;
    virtual void startRow() = 0;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    virtual void dateTime(rtl::DateTime value) = 0;
    virtual void text(QByteArrayView utf8) = 0;
    virtual void bytes(QByteArrayView bytes) = 0;
    virtual void endRow() {}

    void value(const rtl::Variant &value);
};

// Keeps the rows as a result set.
class ResultBuilder : public RowSink {
public:
    ResultSet result;

    void columns(const QList<ResultColumn> &columns) override { result.columns = columns; }
    void startRow() override;
    void null() override { m_row->append(rtl::Variant::null()); }
    void boolean(bool value) override { m_row->append(value); }
    void integer(qint64 value) override { m_row->append(value); }
    void real(double value) override { m_row->append(value); }
    void dateTime(rtl::DateTime value) override { m_row->append(value); }
    void text(QByteArrayView utf8) override { m_row->append(QString::fromUtf8(utf8)); }
    void bytes(QByteArrayView bytes) override { m_row->append(bytes.toByteArray()); }

private:
    rtl::VariantList *m_row = nullptr;
};

// What one call's client SQL may reach, by company: the engine lets through only these rows.
struct Scope {
    QList<int> read;    // rows of the company tables it reads (the session's companies)
    QList<int> write;   // rows it may insert, change or delete (where the user holds the right)
    QList<int> listed;  // companies it sees in GN_EMPRE and GN_UEMPR (all the user's)
    bool administrator = false; // writes the suite's global settings

    bool operator==(const Scope &) const = default;
};

// What a statement sent by a client may do beyond reading.
struct Restriction {
    bool readOnly = true;
    QString writableTable; // with readOnly false: the one table it may change (upper case)
};

// Statement time limits and answer sizes, from the server's settings.
struct Limits {
    int statementSeconds = 30;
};

class Database {
public:
    virtual ~Database() = default;
    virtual Engine engine() const = 0;
    virtual QString name() const = 0;

    // Runs one statement with ?1..?n (SQLite) or $1..$n (PostgreSQL) parameters.
    virtual ResultSet query(const QString &sql, const rtl::VariantList &params) = 0;
    virtual qint64 execute(const QString &sql, const rtl::VariantList &params = {}) = 0;
    virtual void executeScript(const QString &sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // The user's date format (dd/mm/yyyy, mm/dd/yyyy, yyyy/mm/dd) for dates sent as text.
    virtual void setDateFormat(const QString &format) = 0;
    // False once the connection to the engine is lost: the pool then drops it.
    virtual bool healthy() const { return true; }
    // Like healthy(), after reading what the engine sent meanwhile (an idle connection it ended).
    virtual bool alive() { return healthy(); }
    // Undoes whatever a call left in the connection's state before another call borrows it.
    virtual void reset() {}

    // Client SQL runs apart from the server's own statements: on a connection that reaches only
    // the tables clients may see (and of those only the rows the scope lets through), with a
    // time limit. The scope holds until it is set again.
    virtual void setScope(const Scope &scope) = 0;
    // One statement: a read, or with the restriction a write of its one table (RETURNING rows).
    virtual ResultSet clientQuery(const QString &sql, const rtl::VariantList &params,
                                  const Restriction &restriction = {}) = 0;
    // The same read handed row by row to the sink.
    virtual void clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink);
    // Transactions and savepoints of the client connection, issued by the server.
    virtual void clientScript(const QString &sql) = 0;
    // How a server-built statement on the client connection names a table.
    virtual QString clientTable(const QString &table) const = 0;
    // Locks the rows a SELECT reads until the transaction ends (empty where the engine locks
    // the whole database for a write transaction).
    virtual QString lockClause() const = 0;

    // Starts a transaction of the client connection that writes (PostgreSQL's is read-only
    // unless it says otherwise).
    QString clientBegin() const
    {
        return engine() == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN READ WRITE");
    }

    QString placeholder(int index) const
    {
        return (engine() == Engine::Sqlite ? QStringLiteral("?%1") : QStringLiteral("$%1")).arg(index);
    }
};

// Runs body in a transaction: committed when it returns, rolled back when it throws.
void inTransaction(Database &db, const std::function<void()> &body);

// Runs body in a transaction of the client connection.
void inClientTransaction(Database &db, const std::function<void()> &body);

// Runs attempt again when the engine ends it to break a deadlock, five times at the most, after
// a short pause of its own each time; cleanUp first undoes what an ended attempt leaves behind.
void retryOnDeadlock(const std::function<void()> &attempt, const std::function<void()> &cleanUp = {});

// Where the server keeps its data and how client SQL reaches it.
struct Storage {
    QString location;       // "postgresql://..." or an SQLite file
    QString clientLocation; // PostgreSQL: the URL of the role client SQL runs as
    Limits limits;
};

bool isPostgresUrl(const QString &location);
// Opens "postgresql://..." URLs on PostgreSQL, anything else as an SQLite file.
std::unique_ptr<Database> openDatabase(const Storage &storage);

// Internal tables of the server (sessions, password hashes, outbox): never reachable by clients.
bool isInternalTable(const QString &table);

} // namespace server
