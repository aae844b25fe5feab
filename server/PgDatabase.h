#pragma once
// PostgreSQL: the server's own statements on a connection of the role that owns the tables;
// client SQL on a second connection logged in as a role without rights on the server's tables,
// under row-level security that reads the call's scope for that connection (PgSecurity).
#include "Database.h"
#include "PgConnection.h"

namespace server {

class PgDatabase : public Database {
public:
    PgDatabase(const QString &url, const QString &clientUrl, const Limits &limits = {});

    Engine engine() const override { return Engine::Postgres; }
    QString name() const override { return m_owner.databaseName(); }
    ResultSet query(const QString &sql, const rtl::VariantList &params) override;
    qint64 execute(const QString &sql, const rtl::VariantList &params) override;
    void executeScript(const QString &sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void setDateFormat(const QString &format) override;
    bool healthy() const override;
    bool alive() override;
    void reset() override;

    void setScope(const Scope &scope) override;
    ResultSet clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r) override;
    void clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink) override;
    void clientScript(const QString &sql) override;
    QString clientTable(const QString &table) const override { return QStringLiteral("public.") + table; }
    QString lockClause() const override { return QStringLiteral(" FOR UPDATE"); }

    // What is wrong with the roles for the isolation to hold; empty when nothing is.
    QString securityProblems();
    // Grants, policies and the scope function, for the client role (run at every start).
    void secureTables();
    QString ownerRole() const { return m_owner.userName(); }
    QString clientRole() { return client().userName(); }

private:
    // Connected at the first client statement.
    PgConnection &client();
    void applySessionSettings(PgConnection &connection, bool forClients);

    PgConnection m_owner;
    QString m_clientUrl;
    std::unique_ptr<PgConnection> m_client;
    Limits m_limits;
    QString m_dateStyle = QStringLiteral("DMY");
    std::optional<Scope> m_scope;
    bool m_inTransaction = false;
    bool m_clientWrote = false;
};

} // namespace server
