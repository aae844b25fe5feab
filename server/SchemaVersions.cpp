/*
 * Compares a database with the schema definition, brings it up to date and reports what an upgrade
 * would do. readSchemaState() finds the missing tables and columns and the version reached;
 * upgradeSchema() acts on that and checkSchema() only describes it. Tables and columns are
 * compared by name on each run, whereas the numbered steps run once and leave a row in PV_VERSI.
 * An upgrade first completes the tables, as the steps and the version rows depend on them.
 */
#include "SchemaVersions.h"

#include "Methods.h"
#include "Schema.h"
#include "rtl/Exception.h"


namespace server {

namespace {

// A step brings the database from version - 1 to version. A step is written once and never
// changed afterwards: databases in the field ran it as it was. Version 1 is the tables of the
// schema definition, which only ever gains tables and columns.
struct Step {
    // Must rise from one step to the next, since currentSchemaVersion() takes the last one as the
    // highest.
    int version;
    const char *what;
    // The same text runs on SQLite and PostgreSQL, so it has to be valid in both.
    QStringList statements;
};

// Numbering starts at 2 because upgradeSchema() records version 1 itself. New steps go at the end.
const QList<Step> &steps()
{
    static const QList<Step> list{
        {2, "indexes of due mails and of sessions by user",
         {QStringLiteral("CREATE INDEX IF NOT EXISTS PV_OUTBX_PEND ON PV_OUTBX (EST_CORR, FEC_PROX)"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS PV_SESSI_USUA ON PV_SESSI (COD_USUA)")}},
    };
    return list;
}

// The condition that is never true brings back the column names without rows, in the same way on
// both engines. Upper case is needed because PostgreSQL folds unquoted names to lower case while
// the schema writes them in capitals. The table name goes into the SQL as it is, so it must come
// from the schema.
QStringList existingColumns(Database &db, const QString &table)
{
    const ResultSet r = db.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), {});
    QStringList names;
    for (const ResultColumn &c : r.columns)
        names.append(c.name.toUpper());
    return names;
}

// Adds a row instead of updating one, so PV_VERSI keeps the date of each version. NUM_VERS is its
// key, so a version cannot be recorded twice.
void recordVersion(Database &db, int version)
{
    db.execute(QStringLiteral("INSERT INTO PV_VERSI (NUM_VERS, FEC_VERS, VER_SERV) VALUES (%1, %2, %3)")
                   .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3)),
               {version, rtl::DateTime::now(), serverVersion()});
}

// Answers 0 for an empty PV_VERSI, but the table itself must exist.
int keptVersion(Database &db)
{
    return db.query(QStringLiteral("SELECT COALESCE(MAX(NUM_VERS), 0) FROM PV_VERSI"), {}).rows.value(0).value(0).toInt();
}

// Servers starting together on one database upgrade it one at a time: each transaction waits
// for another's to end (SQLite: BEGIN IMMEDIATE; PostgreSQL: a transaction lock) and then reads
// what is left to do.
void upgradeTransaction(Database &db, const std::function<void()> &body)
{
    inTransaction(db, [&] {
        // This lock ends with the transaction, by commit or rollback, so a failed upgrade does not
        // keep other servers waiting.
        if (db.engine() == Engine::Postgres)
            db.query(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLock), {});
        body();
    });
}

// Called before the first change, so a database from a newer server is left as it was.
void refuseNewer(const SchemaState &state)
{
    if (state.version > currentSchemaVersion())
        throw rtl::Exception(QStringLiteral("La base de datos tiene la versión %1 del esquema, más nueva que la %2 que "
                                            "conoce este pravel-appserver: instale la versión del servidor que la creó")
                                 .arg(state.version)
                                 .arg(currentSchemaVersion()));
}

} // namespace

// Lists all tables found, including ones foreign to the schema, in capitals to match the names of
// TableDef.
QStringList existingTables(Database &db)
{
    const ResultSet r = db.query(db.engine() == Engine::Sqlite
                                     ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                                     : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                      "WHERE table_schema = 'public'"),
                                 {});
    QStringList names;
    for (const rtl::VariantList &row : r.rows)
        names.append(row.value(0).toString().toUpper());
    return names;
}

int currentSchemaVersion() { return steps().isEmpty() ? 1 : steps().last().version; }

// Lists a missing table as "GN_NOTAS" and a missing column as "GN_NOTAS.TEM_NOTA"; upgradeSchema()
// tells them apart by the dot. Version 0 means that none of the schema's tables exist.
SchemaState readSchemaState(Database &db)
{
    SchemaState state;
    const QStringList tables = existingTables(db);
    bool ours = false;
    for (const TableDef &t : schema()) {
        if (!tables.contains(t.name)) {
            state.missing.append(t.name);
            // The columns of a missing table are not listed, since creating it brings them all.
            continue;
        }
        ours = true;
        const QStringList columns = existingColumns(db, t.name);
        for (const ColumnDef &c : t.columns) {
            if (!columns.contains(c.name))
                state.missing.append(t.name + QLatin1Char('.') + c.name);
        }
    }
    // Without this test the query would fail on a database that has no PV_VERSI yet.
    if (tables.contains(QStringLiteral("PV_VERSI")))
        state.version = keptVersion(db);
    // Tables of the schema without a recorded version count as version 1, so the steps from 2 on
    // are still due.
    if (state.version == 0 && ours)
        state.version = 1;
    return state;
}

// Tables, columns and version 1 go in one transaction and each step in its own, so a step that
// fails does not undo those before it and the next run resumes there.
void upgradeSchema(Database &db)
{
    upgradeTransaction(db, [&] {
        // Read inside the transaction, since another server may have finished the upgrade during
        // the wait.
        const SchemaState state = readSchemaState(db);
        refuseNewer(state);
        for (const QString &statement : createStatements(db.engine()))
            db.executeScript(statement);
        for (const QString &missing : state.missing) {
            const qsizetype dot = missing.indexOf(u'.');
            if (dot < 0)
                continue; // created above
            // Not null, because the names in missing were taken from schema().
            const TableDef *table = findTable(missing.left(dot));
            const ColumnDef *column = table->column(missing.mid(dot + 1));
            // Added without NOT NULL even if the schema requires the column: rows already there
            // have no value for it and the engines would refuse.
            db.executeScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                 .arg(table->name, column->name, columnType(*column, db.engine())));
        }
        // True on the first upgrade only; PV_VERSI exists by now because the statements above
        // created it.
        if (keptVersion(db) == 0)
            recordVersion(db, 1);
    });
    for (const Step &step : steps()) {
        upgradeTransaction(db, [&] {
            // Leaves only this lambda; the loop goes on to the next step.
            if (keptVersion(db) >= step.version)
                return;
            for (const QString &statement : step.statements)
                db.executeScript(statement);
            // Shares the transaction of the statements, so a step is never recorded without having
            // run.
            recordVersion(db, step.version);
        });
    }
}

// Only reads, without the upgrade lock, and stops early for a newer or an empty database, where a
// list of differences would not help.
SchemaReport checkSchema(Database &db)
{
    const SchemaState state = readSchemaState(db);
    SchemaReport report;
    report.text = QStringLiteral("Schema version %1 (this server's: %2)\n").arg(state.version).arg(currentSchemaVersion());
    if (state.version > currentSchemaVersion()) {
        report.text += QStringLiteral("Newer than this server: it refuses to start on this database\n");
        report.newer = true;
        return report;
    }
    if (state.version == 0) {
        report.text += QStringLiteral("Empty database: the server creates every table at start-up\n");
        return report;
    }
    if (!state.missing.isEmpty())
        report.text += QStringLiteral("Would add: %1\n").arg(state.missing.join(QLatin1String(", ")));
    for (const Step &step : steps()) {
        if (step.version > state.version)
            report.text += QStringLiteral("Would run step %1: %2\n").arg(step.version).arg(QLatin1String(step.what));
    }
    // Both tests are needed: a column new in the schema can be missing although the version number
    // is already the current one.
    report.upToDate = state.missing.isEmpty() && state.version == currentSchemaVersion();
    if (report.upToDate)
        report.text += QStringLiteral("Up to date\n");
    return report;
}

} // namespace server
