#pragma once
#include "Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const QString &path);
    ~SqliteDatabase() override;

    Engine engine() const override { return Engine::Sqlite; }
    QString name() const override { return m_path; }
    ResultSet query(const QString &sql, const rtl::VariantList &params) override;
    qint64 execute(const QString &sql, const rtl::VariantList &params) override;
    ResultSet clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    qint64 clientExecute(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    void executeScript(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void setDateFormat(const QString &) override {}

private:
    sqlite3 *open();
    sqlite3 *reader();
    sqlite3_stmt *prepare(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    ResultSet run(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    qint64 change(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    static void script(sqlite3 *db, const QString &sql);
    [[noreturn]] static void fail(sqlite3 *db, const QString &context = QString());

    sqlite3 *m_db = nullptr;
    sqlite3 *m_reader = nullptr; // opened at the first company-scoped read
    QString m_path;
};

} // namespace server
