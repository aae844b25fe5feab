#include "SqliteDatabase.h"

#include "Schema.h"
#include "Values.h"
#include "rtl/Exception.h"

#include <sqlite3.h>

namespace server {

namespace {

using rpc::FieldType;

void unicodeCase(sqlite3_context *context, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]));
    const QByteArray result = (upper ? text.toUpper() : text.toLower()).toUtf8();
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *c, int n, sqlite3_value **v) { unicodeCase(c, n, v, true); }
void lowerFunction(sqlite3_context *c, int n, sqlite3_value **v) { unicodeCase(c, n, v, false); }

// What a client's statement may touch: no internal table, no schema change, no pragma, no
// transaction control, and writes only on the restriction's table. A read scoped to companies
// reaches the company tables only through the views that filter them (the last argument names
// the view a read comes from), so "main.NM_VELSO" cannot go round them.
int authorize(void *data, int action, const char *arg1, const char *, const char *schema, const char *view)
{
    const auto *r = static_cast<const Restriction *>(data);
    const QString table = QString::fromUtf8(arg1 ? arg1 : "");
    switch (action) {
    case SQLITE_READ: {
        if (isInternalTable(table))
            return SQLITE_DENY;
        if (table.compare(QLatin1String(ScopeTable), Qt::CaseInsensitive) == 0)
            return view ? SQLITE_OK : SQLITE_DENY;
        const TableDef *t = findTable(table);
        const bool direct = !view && schema && qstrcmp(schema, "main") == 0;
        return r->companies && direct && t && t->companyScoped() ? SQLITE_DENY : SQLITE_OK;
    }
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return !r->readOnly && table.compare(r->writableTable, Qt::CaseInsensitive) == 0 ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

FieldType typeOfDeclared(const QString &declared, int valueType)
{
    const QString d = declared.toUpper();
    if (d.startsWith(QLatin1String("VARCHAR")) || d.startsWith(QLatin1String("CHAR")))
        return FieldType::String;
    if (d == QLatin1String("TEXT"))
        return FieldType::Memo;
    if (d == QLatin1String("SMALLINT"))
        return FieldType::SmallInt;
    if (d == QLatin1String("INTEGER"))
        return FieldType::Integer;
    if (d == QLatin1String("BIGINT"))
        return FieldType::LargeInt;
    if (d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")))
        return FieldType::Float;
    if (d.startsWith(QLatin1String("TIMESTAMP")) || d.startsWith(QLatin1String("DATE")))
        return FieldType::DateTime;
    if (d == QLatin1String("BLOB"))
        return FieldType::Blob;
    switch (valueType) {
    case SQLITE_INTEGER: return FieldType::LargeInt;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_BLOB: return FieldType::Blob;
    default: return FieldType::String;
    }
}

void bind(sqlite3_stmt *stmt, int index, const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: sqlite3_bind_null(stmt, index); break;
    case rtl::VarType::Bool: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
    case rtl::VarType::Int: sqlite3_bind_int64(stmt, index, value.toInt()); break;
    case rtl::VarType::Double: sqlite3_bind_double(stmt, index, value.toDouble()); break;
    case rtl::VarType::DateTime: {
        const QByteArray text = isoText(value.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case rtl::VarType::Bytes: {
        const QByteArray bytes = value.toBytes();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case rtl::VarType::String: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case rtl::VarType::Array: throw rtl::EDatabaseError(QStringLiteral("Un arreglo no puede ser un parámetro"));
    }
}

rtl::Variant readValue(sqlite3_stmt *stmt, int i, FieldType type)
{
    const int stored = sqlite3_column_type(stmt, i);
    if (stored == SQLITE_NULL)
        return rtl::Variant::null();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (stored == SQLITE_INTEGER)
            return qint64(sqlite3_column_int64(stmt, i));
        break;
    case FieldType::Float: return sqlite3_column_double(stmt, i);
    case FieldType::Boolean: return sqlite3_column_int(stmt, i) != 0;
    case FieldType::DateTime: {
        rtl::DateTime value;
        if (parseIso(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))), value))
            return value;
        break;
    }
    case FieldType::Blob:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: break;
    }
    switch (stored) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }
}

struct Statement {
    sqlite3_stmt *stmt;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path) : m_path(path)
{
    m_db = open();
    script(m_db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_reader);
    sqlite3_close_v2(m_db);
}

sqlite3 *SqliteDatabase::open()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw rtl::EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(m_path, message));
    }
    sqlite3_busy_timeout(db, 15000);
    sqlite3_create_function(db, "UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr, nullptr);
    sqlite3_create_function(db, "LOWER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lowerFunction, nullptr, nullptr);
    return db;
}

// Clients' company-scoped reads run on a second connection where views named like the company
// tables shadow them, filtered by the companies the scope table holds during the read; the
// server's own statements keep the tables themselves.
sqlite3 *SqliteDatabase::reader()
{
    if (m_reader)
        return m_reader;
    sqlite3 *db = open();
    try {
        const QString scope = QStringLiteral("temp.") + QLatin1String(ScopeTable);
        QString views = QStringLiteral("PRAGMA temp_store=MEMORY; "
                                       "CREATE TEMP TABLE %1 (COD_EMPR INTEGER PRIMARY KEY, SES_ALCA INTEGER);").arg(scope);
        for (const QString &table : companyTables())
            views += QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM main.%1 WHERE %2;").arg(table, companyCondition(table, scope));
        script(db, views);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return m_reader = db;
}

void SqliteDatabase::fail(sqlite3 *db, const QString &context)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    throw rtl::EDatabaseError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

sqlite3_stmt *SqliteDatabase::prepare(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (restriction)
        sqlite3_set_authorizer(db, authorize, const_cast<Restriction *>(restriction));
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
    if (rc == SQLITE_OK && restriction && stmt && *tail) {
        // Anything after the first statement but blanks and comments is refused, also a
        // second statement that the authorizer would not let compile.
        sqlite3_stmt *next = nullptr;
        const int nextRc = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
        if (nextRc != SQLITE_OK || next) {
            sqlite3_finalize(next);
            sqlite3_finalize(stmt);
            sqlite3_set_authorizer(db, nullptr, nullptr);
            throw rtl::EDatabaseError(QStringLiteral("Solo se admite una sentencia SQL por consulta"));
        }
    }
    if (restriction)
        sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (rc == SQLITE_AUTH)
            throw rtl::EDatabaseError(QStringLiteral("Sentencia no permitida: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        fail(db);
    }
    if (!stmt)
        throw rtl::EDatabaseError(QStringLiteral("La consulta está vacía"));
    if (restriction && restriction->readOnly && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw rtl::EDatabaseError(QStringLiteral("La consulta solo puede leer datos"));
    }
    if (sqlite3_bind_parameter_count(stmt) > params.size()) {
        sqlite3_finalize(stmt);
        throw rtl::EDatabaseError(QStringLiteral("Faltan valores de parámetros de la consulta"));
    }
    for (int i = 0; i < sqlite3_bind_parameter_count(stmt); ++i)
        bind(stmt, i + 1, params[i]);
    return stmt;
}

ResultSet SqliteDatabase::run(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction)
{
    Statement s{prepare(db, sql, params, restriction)};
    ResultSet result;
    const int count = sqlite3_column_count(s.stmt);
    int rc = sqlite3_step(s.stmt);
    for (int i = 0; i < count; ++i) {
        ResultColumn c;
        c.name = QString::fromUtf8(sqlite3_column_name(s.stmt, i));
        c.table = QString::fromUtf8(sqlite3_column_table_name(s.stmt, i));
        c.column = QString::fromUtf8(sqlite3_column_origin_name(s.stmt, i));
        const char *declared = sqlite3_column_decltype(s.stmt, i);
        c.type = typeOfDeclared(QString::fromUtf8(declared ? declared : ""),
                                rc == SQLITE_ROW ? sqlite3_column_type(s.stmt, i) : SQLITE_TEXT);
        result.columns.append(c);
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s.stmt)) {
        rtl::VariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(readValue(s.stmt, i, result.columns[i].type));
        result.rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(db);
    return result;
}

qint64 SqliteDatabase::change(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction)
{
    Statement s{prepare(db, sql, params, restriction)};
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(db);
    return sqlite3_changes64(db);
}

ResultSet SqliteDatabase::query(const QString &sql, const rtl::VariantList &params) { return run(m_db, sql, params, nullptr); }
qint64 SqliteDatabase::execute(const QString &sql, const rtl::VariantList &params) { return change(m_db, sql, params, nullptr); }

ResultSet SqliteDatabase::clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r)
{
    if (!r.companies)
        return run(m_db, sql, params, &r);
    sqlite3 *db = reader();
    struct Emptied {
        sqlite3 *db;
        ~Emptied() { sqlite3_exec(db, QByteArray("DELETE FROM temp.").append(ScopeTable).constData(), nullptr, nullptr, nullptr); }
    } emptied{db};
    for (const int company : r.companies->user)
        change(db, QStringLiteral("INSERT INTO temp.%1 VALUES (?1, ?2)").arg(QLatin1String(ScopeTable)),
               {company, r.companies->session.contains(company) ? 1 : 0}, nullptr);
    return run(db, sql, params, &r);
}

qint64 SqliteDatabase::clientExecute(const QString &sql, const rtl::VariantList &params, const Restriction &r)
{
    return change(m_db, sql, params, &r);
}

void SqliteDatabase::script(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        throw rtl::EDatabaseError(message);
    }
}

void SqliteDatabase::executeScript(const QString &sql) { script(m_db, sql); }

void SqliteDatabase::begin() { executeScript(QStringLiteral("BEGIN IMMEDIATE")); }
void SqliteDatabase::commit() { executeScript(QStringLiteral("COMMIT")); }
void SqliteDatabase::rollback() { executeScript(QStringLiteral("ROLLBACK")); }

} // namespace server
