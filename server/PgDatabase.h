#pragma once
#include "Database.h"

#include <QHash>

struct pg_conn;

namespace server {

class PgDatabase : public Database {
public:
    explicit PgDatabase(const QString &url);
    ~PgDatabase() override;

    Engine engine() const override { return Engine::Postgres; }
    QString name() const override { return m_name; }
    ResultSet query(const QString &sql, const rtl::VariantList &params) override;
    qint64 execute(const QString &sql, const rtl::VariantList &params) override;
    ResultSet clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    qint64 clientExecute(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    void executeScript(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void setDateFormat(const QString &format) override;
    bool healthy() const override;
    // A superuser reaches functions that client SQL must not, and it (like a role that bypasses
    // row security) reads every company: the server warns at start-up.
    bool isSuperuser();

private:
    struct Result;
    Result exec(const QString &sql, const rtl::VariantList &params);
    QPair<QString, QString> origin(unsigned table, int column);
    void checkClientSql(const QString &sql) const;

    pg_conn *m_conn = nullptr;
    QString m_name;
    QString m_dateStyle;
    QHash<QPair<unsigned, int>, QPair<QString, QString>> m_origins;
    bool m_inTransaction = false;
};

} // namespace server
