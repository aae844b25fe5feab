/*
 * Implements Database on SQLite with two connections, the second opened for client SQL, and gives
 * each its own statement cache. The private helpers take the connection as an argument, so the
 * same code can serve either one; a Restriction pointer goes with it, and a null one marks a
 * statement of the server's own. A prepared statement belongs to the connection that compiled it,
 * so a cache must not be used with the other connection.
 */
#pragma once
#include "Database.h"
#include "StatementCache.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const QString &path, const Limits &limits = {});
    ~SqliteDatabase() override;

    Engine engine() const override { return Engine::Sqlite; }
    QString name() const override { return m_path; }
    ResultSet query(const QString &sql, const rtl::VariantList &params) override;
    qint64 execute(const QString &sql, const rtl::VariantList &params) override;
    void setScope(const Scope &scope) override;
    ResultSet clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    void clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink) override;
    void clientScript(const QString &sql) override;
    QString clientTable(const QString &table) const override;
    QString lockClause() const override { return {}; } // BEGIN IMMEDIATE holds the database
    void reset() override;
    void executeScript(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void setDateFormat(const QString &) override {}

private:
    class Running;
    sqlite3 *open(const QString &path);
    sqlite3 *reader();
    StatementCache::Entry compile(sqlite3 *db, const QByteArray &key, const QByteArray &text, const Restriction *restriction);
    void read(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction, RowSink &sink);
    // The return type is deduced from the definition, so that has to come before the first call in
    // the source.
    template <typename Body>
    auto withDeadline(Body body);
    ResultSet run(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    qint64 change(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    static void script(sqlite3 *db, const QString &sql);
    [[noreturn]] void fail(sqlite3 *db, const QString &context = QString());

    StatementCache m_statements;       // of m_db
    StatementCache m_readerStatements; // of m_reader
    // SQLite refuses sqlite3_close while statements are unfinalized, and the caches above are
    // destroyed only after the destructor's body, so they have to be cleared before that call.
    sqlite3 *m_db = nullptr;
    sqlite3 *m_reader = nullptr; // client SQL's connection, opened at its first statement
    QString m_dataSchema;        // the data file's name there
    std::optional<Scope> m_scope; // what the reader's scope table holds
    QString m_path;
    Limits m_limits;
};

} // namespace server
