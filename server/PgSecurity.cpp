/*
 * Builds the SQL that confines the client role on PostgreSQL and checks how far it holds on a live
 * database. The two script functions only return text; pgSecurityProblems is the one that runs
 * queries. The path of a row check goes from a policy to pv_empresas, which reads the scope table
 * for the current backend, so a backend without rows there is given no companies. Grants decide
 * which kinds of statement the client may run on a table, and the policies decide which rows.
 */
#include "PgSecurity.h"

#include "PgConnection.h"
#include "Schema.h"

#include <QStringList>

namespace server {

namespace {

// Role names are spliced into the script, since GRANT and CREATE POLICY take no bound parameters.
// Inner quotes are doubled: a"b becomes "a""b".
QString quotedRole(const QString &role) { return QLatin1Char('"') + QString(role).replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"'); }

// The functions that act on or show other backends of the same role, and change settings.
const char *const backendFunctions[] = {"pg_catalog.pg_terminate_backend(integer, bigint)",
                                        "pg_catalog.pg_cancel_backend(integer)",
                                        "pg_catalog.pg_stat_get_activity(integer)",
                                        "pg_catalog.pg_stat_get_backend_activity(integer)",
                                        "pg_catalog.set_config(text, text, boolean)"};

// Handed to scopeCondition as a callback. unnest turns the array into one row per company whose
// scope bits overlap the given one.
QString companies(int bit)
{
    return QStringLiteral("(SELECT unnest(public.pv_empresas(%1)))").arg(bit);
}

QStringList policies(const TableDef &t, const QString &client)
{
    const QString read = scopeCondition(t, Access::Read, companies);
    const QString write = scopeCondition(t, Access::Write, companies);
    // Without a condition in either direction row security is switched off: policies left on the
    // table stop counting and the grants alone decide.
    if (read.isEmpty() && write.isEmpty())
        return {QStringLiteral("ALTER TABLE public.%1 DISABLE ROW LEVEL SECURITY").arg(t.name)};
    // An empty condition means no limit in that direction; USING and WITH CHECK need an
    // expression, so it becomes true.
    const auto orTrue = [](const QString &c) { return c.isEmpty() ? QStringLiteral("true") : c; };
    // NO FORCE leaves the owner of the table outside the policies, so the owner's own queries
    // reach every row.
    QStringList s{QStringLiteral("ALTER TABLE public.%1 ENABLE ROW LEVEL SECURITY").arg(t.name),
                  QStringLiteral("ALTER TABLE public.%1 NO FORCE ROW LEVEL SECURITY").arg(t.name)};
    // CREATE POLICY fails on a name that exists, so all are dropped first. pv_alcance is dropped
    // but not created again below.
    const QString names[] = {QStringLiteral("pv_alcance"), QStringLiteral("pv_lee"), QStringLiteral("pv_agrega"),
                             QStringLiteral("pv_cambia"), QStringLiteral("pv_borra")};
    for (const QString &name : names)
        s.append(QStringLiteral("DROP POLICY IF EXISTS %1 ON public.%2").arg(name, t.name));
    s.append(QStringLiteral("CREATE POLICY pv_lee ON public.%1 FOR SELECT TO %2 USING (%3)").arg(t.name, client, orTrue(read)));
    s.append(QStringLiteral("CREATE POLICY pv_agrega ON public.%1 FOR INSERT TO %2 WITH CHECK (%3)").arg(t.name, client, orTrue(write)));
    // USING judges the row as stored and WITH CHECK the row as changed, so an update cannot carry
    // a row out of the write scope.
    s.append(QStringLiteral("CREATE POLICY pv_cambia ON public.%1 FOR UPDATE TO %2 USING (%3) WITH CHECK (%3)")
                 .arg(t.name, client, orTrue(write)));
    s.append(QStringLiteral("CREATE POLICY pv_borra ON public.%1 FOR DELETE TO %2 USING (%3)").arg(t.name, client, orTrue(write)));
    return s;
}

} // namespace

QString pgSecurityScript(const QString &clientRole)
{
    const QString client = quotedRole(clientRole);
    // Unquoted names fold to lower case, and the rebuild step below looks for 'pv_alcance'
    // literally: both must stay the same table.
    const QString scope = QLatin1String(ScopeTable);
    // Order counts: the function body is checked against the table when created, and the policies
    // need the function. SECURITY DEFINER lets the client call it without rights on the table.
    // With bits 2, a row with SES_ALCA 3 matches (3 & 2 = 2) and one with 1 does not.
    QStringList s{
        QStringLiteral("CREATE TABLE IF NOT EXISTS public.%1 (NUM_PROC INTEGER NOT NULL, COD_EMPR SMALLINT NOT NULL, "
                       "SES_ALCA SMALLINT NOT NULL, PRIMARY KEY (NUM_PROC, COD_EMPR))").arg(scope),
        // A table of an earlier version without the backend column is rebuilt.
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = 'public' "
                       "AND table_name = 'pv_alcance' AND column_name = 'num_proc') THEN DROP TABLE public.%1 CASCADE; "
                       "CREATE TABLE public.%1 (NUM_PROC INTEGER NOT NULL, COD_EMPR SMALLINT NOT NULL, "
                       "SES_ALCA SMALLINT NOT NULL, PRIMARY KEY (NUM_PROC, COD_EMPR)); END IF; END $$").arg(scope),
        QStringLiteral("CREATE OR REPLACE FUNCTION public.pv_empresas(bits integer) RETURNS smallint[] LANGUAGE sql "
                       "STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$ "
                       "SELECT coalesce(array_agg(COD_EMPR), '{}') FROM public.%1 "
                       "WHERE NUM_PROC = pg_backend_pid() AND SES_ALCA & bits <> 0 $$").arg(scope),
        QStringLiteral("REVOKE ALL ON FUNCTION public.pv_empresas(integer) FROM PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION public.pv_empresas(integer) TO %1").arg(client),
        QStringLiteral("DO $$ BEGIN EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); END $$"),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(client),
    };
    for (const TableDef &t : schema()) {
        // Revoking before granting makes a right that the schema no longer gives disappear at the
        // next run, as when a table becomes internal.
        s.append(QStringLiteral("REVOKE ALL ON public.%1 FROM PUBLIC, %2").arg(t.name, client));
        if (t.internal)
            continue;
        s.append(QStringLiteral("GRANT SELECT ON public.%1 TO %2").arg(t.name, client));
        if (t.clientWritable())
            s.append(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON public.%1 TO %2").arg(t.name, client));
        s += policies(t, client);
    }
    s.append(QStringLiteral("REVOKE ALL ON public.%1 FROM PUBLIC, %2").arg(scope, client));
    // The lock makes servers that start together take turns, and COMMIT releases it. In one
    // transaction, other sessions do not see a table between its old policies and the new ones.
    return QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1); ").arg(SchemaLock) + s.join(QLatin1String("; "))
           + QStringLiteral("; COMMIT");
}

QString pgAdministratorScript(const QString &ownerRole, const QString &clientRole)
{
    QStringList s;
    for (const char *f : backendFunctions) {
        s.append(QStringLiteral("REVOKE EXECUTE ON FUNCTION %1 FROM PUBLIC;").arg(QLatin1String(f)));
        // The owner also held these rights through PUBLIC, so they are given back by name.
        s.append(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2;").arg(QLatin1String(f), quotedRole(ownerRole)));
    }
    s.append(QStringLiteral("REVOKE SELECT ON pg_catalog.pg_stat_activity FROM PUBLIC;"));
    s.append(QStringLiteral("GRANT SELECT ON pg_catalog.pg_stat_activity TO %1;").arg(quotedRole(ownerRole)));
    // Superusers and BYPASSRLS roles skip every policy.
    s.append(QStringLiteral("ALTER ROLE %1 NOSUPERUSER NOBYPASSRLS NOCREATEDB NOCREATEROLE;").arg(quotedRole(clientRole)));
    return s.join(u'\n') + u'\n';
}

QString pgSecurityProblems(PgConnection &owner, const QString &clientRole)
{
    QStringList problems;
    const ResultSet roles = owner.query(
        QStringLiteral("SELECT r.rolsuper OR r.rolbypassrls, pg_has_role(r.oid, o.oid, 'USAGE') "
                       "FROM pg_catalog.pg_roles r, pg_catalog.pg_roles o "
                       "WHERE r.rolname = $1 AND o.rolname = current_user"),
        {clientRole});
    // Returns at once, because the privilege functions below raise an error for a role that does
    // not exist.
    if (roles.rows.isEmpty())
        return QStringLiteral("el rol %1 de las consultas de los clientes no existe").arg(clientRole);
    if (roles.rows[0][0].toBool())
        problems.append(QStringLiteral("el rol %1 es superusuario o no respeta la seguridad por filas").arg(clientRole));
    // Policies are not forced on the owner, so a role with the owner's rights would skip them too.
    if (roles.rows[0][1].toBool())
        problems.append(QStringLiteral("el rol %1 tiene los permisos del dueño de las tablas").arg(clientRole));
    for (const char *f : backendFunctions) {
        const ResultSet r = owner.query(QStringLiteral("SELECT has_function_privilege($1, $2, 'EXECUTE')"),
                                        {clientRole, QString::fromLatin1(f)});
        if (r.rows[0][0].toBool())
            problems.append(QStringLiteral("el rol %1 puede ejecutar %2").arg(clientRole, QString::fromLatin1(f)));
    }
    const ResultSet activity = owner.query(
        QStringLiteral("SELECT has_table_privilege($1, 'pg_catalog.pg_stat_activity', 'SELECT')"), {clientRole});
    if (activity.rows[0][0].toBool())
        problems.append(QStringLiteral("el rol %1 puede leer pg_stat_activity").arg(clientRole));
    return problems.join(QLatin1String("; "));
}

} // namespace server
