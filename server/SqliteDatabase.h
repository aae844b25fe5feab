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
    sqlite3_stmt *prepare(const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    ResultSet run(const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    qint64 change(const QString &sql, const rtl::VariantList &params, const Restriction *restriction);
    [[noreturn]] void fail(const QString &context = QString());

    sqlite3 *m_db = nullptr;
    QString m_path;
};

} // namespace server
