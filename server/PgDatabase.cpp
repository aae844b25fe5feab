#include "PgDatabase.h"

#include "PgSecurity.h"
#include "Schema.h"
#include "rtl/Exception.h"

#include <QMap>

namespace server {

PgDatabase::PgDatabase(const QString &url, const QString &clientUrl, const Limits &limits)
    : m_owner(url, true), m_clientUrl(clientUrl), m_limits(limits)
{
    applySessionSettings(m_owner, false);
}

PgConnection &PgDatabase::client()
{
    if (!m_client) {
        if (m_clientUrl.isEmpty())
            throw rtl::EDatabaseError(QStringLiteral("No se indicó el rol de PostgreSQL de las consultas de los clientes"));
        auto connection = std::make_unique<PgConnection>(m_clientUrl);
        applySessionSettings(*connection, true);
        m_client = std::move(connection);
        m_scope.reset();
    }
    return *m_client;
}

// Server SQL names its schema, so these only serve the dates clients send as text and the
// limits of client statements; a client's set_config cannot outlive the call (reset()).
void PgDatabase::applySessionSettings(PgConnection &connection, bool forClients)
{
    QString sql = QStringLiteral("SET DateStyle = 'ISO, %1'; SET search_path = public").arg(m_dateStyle);
    if (forClients)
        sql.prepend(QStringLiteral("RESET ALL; "));
    if (forClients)
        sql += QStringLiteral("; SET statement_timeout = %1; SET idle_in_transaction_session_timeout = %1; "
                              "SET default_transaction_read_only = on")
                   .arg(qint64(m_limits.statementSeconds) * 1000);
    connection.script(sql);
}

ResultSet PgDatabase::query(const QString &sql, const rtl::VariantList &params) { return m_owner.query(sql, params); }
qint64 PgDatabase::execute(const QString &sql, const rtl::VariantList &params) { return m_owner.execute(sql, params); }
void PgDatabase::executeScript(const QString &sql) { m_owner.script(sql); }

void PgDatabase::begin()
{
    m_owner.script(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void PgDatabase::commit()
{
    m_inTransaction = false;
    m_owner.script(QStringLiteral("COMMIT"));
}

void PgDatabase::rollback()
{
    m_inTransaction = false;
    m_owner.script(QStringLiteral("ROLLBACK"));
}

bool PgDatabase::alive()
{
    return healthy() && !m_owner.endedWhileIdle() && !(m_client && m_client->endedWhileIdle());
}

bool PgDatabase::healthy() const { return m_owner.idle() && (!m_client || m_client->idle()); }

// Settings a client statement changed in a transaction that was committed would outlive the call.
void PgDatabase::reset()
{
    if (!m_client || !m_client->connected() || !m_clientWrote)
        return;
    if (!m_client->idle())
        m_client->script(QStringLiteral("ROLLBACK"));
    applySessionSettings(*m_client, true);
    m_clientWrote = false;
}

void PgDatabase::setDateFormat(const QString &format)
{
    const QString f = format.trimmed().toLower();
    const QString style = f.startsWith(u'm') ? QStringLiteral("MDY") : f.startsWith(u'y') ? QStringLiteral("YMD")
                                                                                          : QStringLiteral("DMY");
    if (style == m_dateStyle)
        return;
    m_dateStyle = style;
    const QString set = QStringLiteral("SET DateStyle = 'ISO, %1'").arg(style);
    m_owner.script(set);
    if (m_client)
        m_client->script(set);
}

// The scope rows of the client connection, keyed by its backend: client SQL cannot change which
// backend it runs in, nor write the table.
void PgDatabase::setScope(const Scope &scope)
{
    if (m_scope == scope)
        return;
    const QMap<int, int> bits = scopeRows(scope);
    const int pid = client().backendPid();
    QString sql = QStringLiteral("DELETE FROM public.%1 WHERE NUM_PROC = %2").arg(QLatin1String(ScopeTable)).arg(pid);
    if (!bits.isEmpty()) {
        QStringList rows;
        for (auto it = bits.cbegin(); it != bits.cend(); ++it)
            rows.append(QStringLiteral("(%1, %2, %3)").arg(pid).arg(it.key()).arg(it.value()));
        sql += QStringLiteral("; INSERT INTO public.%1 (NUM_PROC, COD_EMPR, SES_ALCA) VALUES %2")
                   .arg(QLatin1String(ScopeTable), rows.join(QLatin1String(", ")));
    }
    m_owner.script(m_inTransaction ? sql : QStringLiteral("BEGIN; %1; COMMIT").arg(sql));
    m_scope = scope;
}

// A read on its own runs in a read-only transaction that is rolled back.
ResultSet PgDatabase::clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r)
{
    PgConnection &c = client();
    if (!r.readOnly || !c.idle())
        return c.query(sql, params);
    ResultBuilder builder;
    c.readAlone(sql, params, builder);
    return std::move(builder.result);
}

void PgDatabase::clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink)
{
    PgConnection &c = client();
    if (!c.idle())
        return Database::clientRead(sql, params, sink);
    c.readAlone(sql, params, sink);
}

void PgDatabase::clientScript(const QString &sql)
{
    m_clientWrote = true; // transactions of writes
    client().script(sql);
}

QString PgDatabase::securityProblems() { return pgSecurityProblems(m_owner, clientRole()); }

void PgDatabase::secureTables()
{
    // Its table locks may meet another server's reads in a deadlock, which the engine breaks by
    // ending one side; when that is this one, it runs again.
    retryOnDeadlock([this] { m_owner.script(pgSecurityScript(clientRole())); },
                    [this] { m_owner.script(QStringLiteral("ROLLBACK")); });
}

} // namespace server
