/*
 * Runs SQL on a SQLite file over two connections: m_db for the server's own statements and, opened
 * at first need by reader(), a second one for client SQL. Both go through Running, which takes a
 * prepared statement from that connection's cache or has compile() make it; read() then hands rows
 * to a sink and change() counts changed rows. Client statements also carry a Restriction that the
 * authorizer enforces, and a time limit. setScope() must come before them, as the temp views
 * filter by the companies it writes. The connections are opened without SQLite's mutexes, so one
 * object serves one thread at a time.
 */
#include "SqliteDatabase.h"

#include "Schema.h"
#include "StatementCache.h"
#include "Values.h"
#include "rtl/Exception.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace server {

namespace {

using rpc::FieldType;

// Stands in for SQLite's built-in UPPER and LOWER, which by default change only ASCII letters:
// here "ñ" becomes "Ñ". NULL stays NULL, as with the built-ins.
void unicodeCase(sqlite3_context *context, int, sqlite3_value **argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]));
    const QByteArray result = (upper ? text.toUpper() : text.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is gone when this function returns.
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context *c, int n, sqlite3_value **v) { unicodeCase(c, n, v, true); }
void lowerFunction(sqlite3_context *c, int n, sqlite3_value **v) { unicodeCase(c, n, v, false); }

// Functions client SQL never calls: they reach files, native pointers or loadable code.
bool forbiddenFunction(const char *name)
{
    // Kept in lower case, because the name asked for is lowered before the lookup.
    static const QStringList names{QStringLiteral("load_extension"), QStringLiteral("fts3_tokenizer"),
                                   QStringLiteral("readfile"), QStringLiteral("writefile"), QStringLiteral("edit"),
                                   QStringLiteral("fts5"), QStringLiteral("sqlite_dbpage")};
    return names.contains(QString::fromUtf8(name ? name : "").toLower());
}

// Collected once, at first use. authorize() looks names up in upper case, so the table definitions
// must spell them that way.
const QSet<QString> &clientTableNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const TableDef *t : clientTables())
            set.insert(t->name);
        return set;
    }();
    return names;
}

// What a client's statement may touch on the reader connection, deny by default. The data file
// is attached under a private name and every table clients may see has a temp view of its name
// that filters its rows; as names resolve in temp first, a name in client SQL means that view.
// Only the server's own tables have no view: reading them is refused. No schema table (which
// would tell the private name), pragma, attachment, transaction or schema change.
int authorize(void *data, int action, const char *arg1, const char *arg2, const char *schema, const char *)
{
    const auto *a = static_cast<const Authorization *>(data);
    const Restriction &r = a->restriction;
    const QString table = QString::fromUtf8(arg1 ? arg1 : "");
    // The schema is null for some actions, which then never count as being in the data file.
    const bool inData = schema && a->dataSchema == schema;
    // The one table a statement may write, and only in the attached data file. A write aimed at
    // the view of the same name has schema "temp" and is refused.
    const bool target = !r.readOnly && inData && table.compare(r.writableTable, Qt::CaseInsensitive) == 0;
    switch (action) {
    case SQLITE_READ:
        if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            return SQLITE_DENY;
        if (!schema) // a common table expression, or a table read without any of its columns
            return isInternalTable(table) ? SQLITE_DENY : SQLITE_OK;
        // The views and the scope table they filter by live here.
        if (qstrcmp(schema, "temp") == 0)
            return SQLITE_OK;
        // Needed for the views themselves: when SQLite expands one, it also asks about the
        // underlying table, under the data file's schema name.
        return inData && clientTableNames().contains(table.toUpper()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // For this action SQLite passes the function's name in the second argument; the first is
        // null.
        return forbiddenFunction(arg2) ? SQLITE_DENY : SQLITE_OK;
    // Asked once for each column the statement sets, with the column's name in arg2.
    case SQLITE_UPDATE: {
        const TableDef *t = findTable(table);
        // A row keeps its company: a write cannot move it out of the scope it was checked in.
        if (!target || !t || t->companyColumn.compare(QString::fromUtf8(arg2 ? arg2 : ""), Qt::CaseInsensitive) == 0)
            return SQLITE_DENY;
        return SQLITE_OK;
    }
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        return target ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// A result other than 0 makes SQLite stop the statement with SQLITE_INTERRUPT, which fail() words
// as the time limit.
int checkDeadline(void *data)
{
    const auto *deadline = static_cast<const QDeadlineTimer *>(data);
    return deadline->hasExpired() ? 1 : 0;
}

// The declared type decides when it is known: "VARCHAR(40)" gives String whatever the row holds.
// An expression such as COUNT(*) has no declared type, so the type of its value in the first row
// decides, here LargeInt. A null there, or no row at all, gives String.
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

// SQLite numbers parameters from 1. It has no date or boolean type, so dates go in as ISO text,
// which sendValue() parses back, and booleans as 0 or 1.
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
        // Copied by SQLite, since the local buffer ends with this block and the statement runs
        // later.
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

// The view points into SQLite's own memory and holds only until the next step, reset or conversion
// of that column, so it must be used at once. The text is fetched before its length because
// fetching may convert the value, and the length is that of the converted text.
QByteArrayView textOf(sqlite3_stmt *stmt, int i)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
    return QByteArrayView(text, sqlite3_column_bytes(stmt, i));
}

// An empty blob comes back as a null pointer with length 0, which makes an empty view. It lives as
// briefly as the one from textOf().
QByteArrayView blobOf(sqlite3_stmt *stmt, int i)
{
    const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, i));
    return QByteArrayView(blob, sqlite3_column_bytes(stmt, i));
}

// Hands one column's value to the sink as the column's type declares it.
void sendValue(RowSink &sink, sqlite3_stmt *stmt, int i, FieldType type)
{
    // Asked before any value is fetched, because a fetch may convert the value and leave its type
    // undefined.
    const int stored = sqlite3_column_type(stmt, i);
    if (stored == SQLITE_NULL)
        return sink.null();
    // SQLite lets a column hold values of another type than it declares. Where the value does not
    // fit, the case breaks out and the second switch sends it as it is stored: "abc" in an INTEGER
    // column goes out as text, and so does a date that does not parse.
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        if (stored == SQLITE_INTEGER)
            return sink.integer(sqlite3_column_int64(stmt, i));
        break;
    case FieldType::Float: return sink.real(sqlite3_column_double(stmt, i));
    case FieldType::Boolean: return sink.boolean(sqlite3_column_int(stmt, i) != 0);
    case FieldType::DateTime: {
        rtl::DateTime value;
        if (parseIso(textOf(stmt, i), value))
            return sink.dateTime(value);
        break;
    }
    case FieldType::Blob: return sink.bytes(blobOf(stmt, i));
    default: break;
    }
    switch (stored) {
    case SQLITE_INTEGER: return sink.integer(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sink.real(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: return sink.bytes(blobOf(stmt, i));
    default: return sink.text(textOf(stmt, i));
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path, const Limits &limits) : m_path(path), m_limits(limits)
{
    m_db = open(m_path);
    // WAL lets other connections read while one writes. With it, NORMAL leaves most syncing to the
    // checkpoints: a power cut may undo the latest commits but does not corrupt the file.
    script(m_db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
    // The data and its side files hold password hashes and sessions: the server's user only.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::setPermissions(m_path + QLatin1String(suffix), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

SqliteDatabase::~SqliteDatabase()
{
    // The caches are emptied first, because sqlite3_close_v2() keeps a connection alive while it
    // still has unfinalized statements. The reader may never have been opened; closing null does
    // nothing.
    m_statements.clear();
    m_readerStatements.clear();
    sqlite3_close_v2(m_reader);
    sqlite3_close_v2(m_db);
}

sqlite3 *SqliteDatabase::open(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open still leaves a handle, which holds the message and has to be closed, so
        // the message is copied first.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw rtl::EDatabaseError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(m_path, message));
    }
    // Waits up to 15 seconds for another connection's lock before reporting the database as busy.
    sqlite3_busy_timeout(db, 15000);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // With this off, views, triggers and indexes may call only functions marked innocuous, hence
    // that flag on UPPER and LOWER below. The deterministic flag is what allows them in an index.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "UPPER", 1, flags, nullptr, upperFunction, nullptr, nullptr);
    sqlite3_create_function(db, "LOWER", 1, flags, nullptr, lowerFunction, nullptr, nullptr);
    return db;
}

// Client SQL runs on a second connection whose main database is empty: the data file is attached
// under a name client SQL cannot learn, and temp views named like the tables clients may reach
// filter their rows by the scope table. A name in client SQL therefore always means a view.
sqlite3 *SqliteDatabase::reader()
{
    // Built once and kept; setScope() only changes the rows of the scope table, and the views
    // follow.
    if (m_reader)
        return m_reader;
    sqlite3 *db = open(QStringLiteral(":memory:"));
    try {
        // A random 64-bit number in base 36; the leading "d" makes it a plain identifier that
        // needs no quotes.
        m_dataSchema = QStringLiteral("d") + QString::number(QRandomGenerator::system()->generate64(), 36);
        sqlite3_stmt *attach = nullptr;
        // The path is bound as a parameter, so quotes in it need no escaping. If the prepare
        // fails, attach stays null, the step does not answer SQLITE_DONE, and fail() is reached
        // all the same.
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(m_dataSchema).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &attach, nullptr);
        const QByteArray file = m_path.toUtf8();
        sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE)
            fail(db);
        const QString scope = QStringLiteral("temp.") + QLatin1String(ScopeTable);
        // temp_store is set first because changing it drops the temp tables and views that exist.
        // The table has one row per company, with its kinds of access as bits in SES_ALCA.
        QString views = QStringLiteral("PRAGMA temp_store=MEMORY; "
                                       "CREATE TEMP TABLE %1 (COD_EMPR INTEGER PRIMARY KEY, SES_ALCA INTEGER);").arg(scope);
        // The companies that hold a given access bit, as a subquery. It is evaluated when a view
        // is read, so a new scope needs no new views.
        const auto companies = [&](int bit) {
            return QStringLiteral("(SELECT COD_EMPR FROM %1 WHERE SES_ALCA & %2 <> 0)").arg(scope).arg(bit);
        };
        for (const TableDef *t : clientTables()) {
            const QString condition = scopeCondition(*t, Access::Read, companies, true);
            // An empty condition gives a view of the whole table. The three values are filled in
            // by one arg() call, so a percent sign within the condition is not taken for a
            // placeholder.
            views += QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%1%3;")
                         .arg(t->name, m_dataSchema, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
        }
        script(db, views);
        // Caps a single text, blob or row at 64 MiB on this connection.
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 64 * 1024 * 1024);
        // The data file already takes the one place, so nothing more can be attached.
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 1);
    } catch (...) {
        // m_reader is still unset here, so the next call starts again from nothing.
        sqlite3_close_v2(db);
        throw;
    }
    // The new scope table is empty: forgetting the last scope makes setScope() fill it even when
    // the scope is the same.
    m_scope.reset();
    return m_reader = db;
}

// Does not return: it always throws, and must be called before another SQLite call on the
// connection replaces the error.
void SqliteDatabase::fail(sqlite3 *db, const QString &context)
{
    QString message;
    switch (sqlite3_extended_errcode(db)) {
    case SQLITE_FULL:
        message = QStringLiteral("El disco del servidor está lleno: no se pudo guardar. Libere espacio e intente de nuevo");
        break;
    case SQLITE_INTERRUPT:
        message = QStringLiteral("La consulta superó el tiempo máximo de %1 segundos").arg(m_limits.statementSeconds);
        break;
    default:
        message = QString::fromUtf8(sqlite3_errmsg(db));
        // Keeps the private schema name out of the message, so that a table shows under its plain
        // name.
        if (!m_dataSchema.isEmpty())
            message.replace(m_dataSchema + QLatin1Char('.'), QString());
    }
    throw rtl::EDatabaseError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

// Compiles one statement; a client's is authorized, must be alone in its text and, unless it
// may write, only read.
StatementCache::Entry SqliteDatabase::compile(sqlite3 *db, const QByteArray &key, const QByteArray &text,
                                              const Restriction *restriction)
{
    // The statement is a raw pointer that the entry does not free here, so the failing paths below
    // finalize it themselves.
    StatementCache::Entry entry{key, nullptr, {}};
    if (restriction)
        entry.authorization = Authorization{*restriction, m_dataSchema.toUtf8()};
    const char *tail = nullptr;
    // SQLite keeps this pointer into the local entry, so the authorizer has to be removed before
    // the entry is returned. Running installs it again from the entry's final place.
    if (restriction)
        sqlite3_set_authorizer(db, authorize, &*entry.authorization);
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &entry.stmt, &tail);
    if (rc == SQLITE_OK && restriction && entry.stmt && *tail) {
        // Anything after the first statement but blanks and comments is refused, also a
        // second statement that the authorizer would not let compile.
        sqlite3_stmt *next = nullptr;
        // "SELECT 1; -- end" passes, as the rest compiles to no statement. "SELECT 1; SELECT 2"
        // does not, and neither does a rest that fails to compile.
        const int nextRc = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
        if (nextRc != SQLITE_OK || next) {
            sqlite3_finalize(next);
            sqlite3_finalize(entry.stmt);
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
    // SQLite reports success but gives no statement for a text of only blanks or comments.
    if (!entry.stmt)
        throw rtl::EDatabaseError(QStringLiteral("La consulta está vacía"));
    // A second check besides the authorizer: SQLite itself says whether the compiled statement
    // writes to the database.
    if (restriction && restriction->readOnly && !sqlite3_stmt_readonly(entry.stmt)) {
        sqlite3_finalize(entry.stmt);
        throw rtl::EDatabaseError(QStringLiteral("La consulta solo puede leer datos"));
    }
    return entry;
}

// One run of a statement, kept prepared in the connection's cache (a fresh one when the cached
// one is running already). While it runs, the authorizer it was compiled with stays installed:
// SQLite compiles a statement again when the schema changed and asks the authorizer anew.
class SqliteDatabase::Running {
public:
    Running(SqliteDatabase &owner, sqlite3 *db, const QString &sql, const rtl::VariantList &params,
            const Restriction *restriction)
        : m_db(db)
    {
        // A prepared statement belongs to the connection it was compiled on, so each connection
        // has its own cache.
        StatementCache &cache = db == owner.m_db ? owner.m_statements : owner.m_readerStatements;
        const QByteArray text = sql.toUtf8();
        // The restriction is part of the key, because a cached entry carries the authorization it
        // was compiled with.
        const QByteArray key = StatementCache::key(text, restriction);
        m_entry = cache.find(key);
        // Busy means that an outer run is still stepping it, for example when a sink issues the
        // same query between rows. Resetting it would cut that run short, so this one gets a
        // private copy in m_own, outside the cache.
        if (!m_entry || sqlite3_stmt_busy(m_entry->stmt)) {
            StatementCache::Entry compiled = owner.compile(db, key, text, restriction);
            if (m_entry)
                m_entry = &m_own.emplace(std::move(compiled));
            else
                m_entry = &cache.insert(std::move(compiled));
        }
        if (m_entry->authorization)
            sqlite3_set_authorizer(db, authorize, &*m_entry->authorization);
        try {
            // Too few values are refused, as SQLite would silently read the missing ones as NULL.
            // Surplus values are ignored.
            if (sqlite3_bind_parameter_count(stmt()) > params.size())
                throw rtl::EDatabaseError(QStringLiteral("Faltan valores de parámetros de la consulta"));
            for (int i = 0; i < sqlite3_bind_parameter_count(stmt()); ++i)
                bind(stmt(), i + 1, params[i]);
        } catch (...) {
            // The destructor does not run when a constructor throws, so the clean-up is called by
            // hand.
            end();
            throw;
        }
    }
    ~Running() { end(); }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    sqlite3_stmt *stmt() const { return m_entry->stmt; }

private:
    // A private copy is finalized. A cached statement is reset, so that it no longer counts as
    // busy, and loses its bindings, so that large values do not stay in memory.
    void end()
    {
        if (m_entry->authorization)
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
        if (m_own) {
            sqlite3_finalize(m_own->stmt);
            return;
        }
        sqlite3_reset(stmt());
        sqlite3_clear_bindings(stmt());
    }

    sqlite3 *m_db;
    // Points into the cache or at m_own, so the cache must not move or drop the entry during the
    // run.
    StatementCache::Entry *m_entry = nullptr;
    std::optional<StatementCache::Entry> m_own;
};

void SqliteDatabase::read(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction,
                          RowSink &sink)
{
    Running s(*this, db, sql, params, restriction);
    sqlite3_stmt *stmt = s.stmt();
    const int count = sqlite3_column_count(stmt);
    // The first step comes before the columns are described, because a column without a declared
    // type takes its type from the first row.
    int rc = sqlite3_step(stmt);
    QList<ResultColumn> columns;
    for (int i = 0; i < count; ++i) {
        ResultColumn c;
        c.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // Null for an expression, which has no table or origin column; the sink then gets empty
        // names.
        c.table = QString::fromUtf8(sqlite3_column_table_name(stmt, i));
        c.column = QString::fromUtf8(sqlite3_column_origin_name(stmt, i));
        const char *declared = sqlite3_column_decltype(stmt, i);
        c.type = typeOfDeclared(QString::fromUtf8(declared ? declared : ""),
                                rc == SQLITE_ROW ? sqlite3_column_type(stmt, i) : SQLITE_TEXT);
        columns.append(c);
    }
    // Sent once, even when there are no rows.
    sink.columns(columns);
    // The sink gets views of SQLite's memory for texts and blobs, and has to use or copy them
    // before the next step.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        sink.startRow();
        for (int i = 0; i < count; ++i)
            sendValue(sink, stmt, i, columns[i].type);
        sink.endRow();
    }
    // Reported while s still holds the statement, so the error is read before the reset.
    if (rc != SQLITE_DONE)
        fail(db);
}

// Gathers the whole result in memory; clientRead() passes rows on as they come instead.
ResultSet SqliteDatabase::run(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction)
{
    ResultBuilder builder;
    read(db, sql, params, restriction, builder);
    return std::move(builder.result);
}

qint64 SqliteDatabase::change(sqlite3 *db, const QString &sql, const rtl::VariantList &params, const Restriction *restriction)
{
    Running s(*this, db, sql, params, restriction);
    int rc;
    // Rows, such as those of a RETURNING clause, are stepped over so that the statement runs to
    // its end.
    while ((rc = sqlite3_step(s.stmt())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(db);
    // Meaningful after an INSERT, UPDATE or DELETE; other statements leave the count of the one
    // before.
    return sqlite3_changes64(db);
}

ResultSet SqliteDatabase::query(const QString &sql, const rtl::VariantList &params) { return run(m_db, sql, params, nullptr); }
qint64 SqliteDatabase::execute(const QString &sql, const rtl::VariantList &params) { return change(m_db, sql, params, nullptr); }

// Replaces the rows the views filter by. reader() comes first, since opening the connection
// forgets the last scope, and an unchanged scope then costs no statement.
void SqliteDatabase::setScope(const Scope &scope)
{
    sqlite3 *db = reader();
    if (m_scope == scope)
        return;
    const QMap<int, int> bits = scopeRows(scope);
    const QString table = QStringLiteral("temp.") + QLatin1String(ScopeTable);
    change(db, QStringLiteral("DELETE FROM %1").arg(table), {}, nullptr);
    for (auto it = bits.cbegin(); it != bits.cend(); ++it)
        change(db, QStringLiteral("INSERT INTO %1 VALUES (?1, ?2)").arg(table), {it.key(), it.value()}, nullptr);
    m_scope = scope;
}

// Client SQL stops at the statement time limit.
template <typename Body>
auto SqliteDatabase::withDeadline(Body body)
{
    sqlite3 *db = reader();
    // Started after reader(), so opening the connection does not use up the statement's time.
    QDeadlineTimer deadline(std::chrono::seconds(m_limits.statementSeconds));
    // Checked about every 1000 steps of SQLite's virtual machine.
    sqlite3_progress_handler(db, 1000, checkDeadline, &deadline);
    // Removes the handler on return and on an exception alike, as it points to the local deadline.
    // Being declared after the deadline, it is destroyed before it.
    struct Cleared {
        sqlite3 *db;
        ~Cleared() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } cleared{db};
    return body(db);
}

ResultSet SqliteDatabase::clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r)
{
    return withDeadline([&](sqlite3 *db) { return run(db, sql, params, &r); });
}

// Rows reach the sink while the statement runs, so the time the sink takes counts towards the
// limit too.
void SqliteDatabase::clientRead(const QString &sql, const rtl::VariantList &params, RowSink &sink)
{
    const Restriction reading;
    withDeadline([&](sqlite3 *db) { read(db, sql, params, &reading, sink); });
}

// Neither the authorizer nor the time limit applies here.
void SqliteDatabase::clientScript(const QString &sql) { script(reader(), sql); }

// The table itself in the data file, past its view. Client writes need this name, since
// authorize() accepts them only in that schema. The reader is opened first because that is what
// chooses the schema name.
QString SqliteDatabase::clientTable(const QString &table) const
{
    const_cast<SqliteDatabase *>(this)->reader();
    return m_dataSchema + QLatin1Char('.') + table;
}

// Runs several statements in turn and stops at the first error; without a transaction, those
// already run stay done. SQLite allocates the error text, so it is copied and freed before the
// throw.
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

// IMMEDIATE takes the write lock at once, so any waiting happens here and not at the first write
// inside the transaction.
void SqliteDatabase::begin() { executeScript(QStringLiteral("BEGIN IMMEDIATE")); }
// Drops a transaction left open on the reader, if it was ever opened; autocommit is off only
// inside one. The main connection is not touched.
void SqliteDatabase::reset()
{
    if (m_reader && !sqlite3_get_autocommit(m_reader))
        sqlite3_exec(m_reader, "ROLLBACK", nullptr, nullptr, nullptr);
}
void SqliteDatabase::commit() { executeScript(QStringLiteral("COMMIT")); }
void SqliteDatabase::rollback() { executeScript(QStringLiteral("ROLLBACK")); }

} // namespace server
