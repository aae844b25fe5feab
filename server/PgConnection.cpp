/*
 * Runs SQL over one libpq connection and turns the engine's text results into typed values.
 * query() and execute() go through Params and exec(), which may reuse a prepared statement;
 * script() and readAlone() call libpq themselves. Rows reach a RowSink through send(), which first
 * describes the columns, using origin() for their source tables. fail() turns engine errors into
 * exceptions. The kept statement names and origins have no lock, so one thread at a time may use a
 * connection.
 */
#include "PgConnection.h"

#include "Database.h"

#include "Schema.h"
#include "Values.h"
#include "rtl/Exception.h"

#include <libpq-fe.h>
#include <poll.h>

namespace server {

namespace {

using rpc::FieldType;

enum Oid : unsigned { Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700,
                      Float8 = 701, Bpchar = 1042, Varchar = 1043, Date = 1082, Timestamp = 1114,
                      TimestampTz = 1184, Numeric = 1700 };

FieldType typeOf(unsigned oid)
{
    switch (oid) {
    case Bool: return FieldType::Boolean;
    case Bytea: return FieldType::Blob;
    case Int2: return FieldType::SmallInt;
    case Int4: return FieldType::Integer;
    case Int8: return FieldType::LargeInt;
    case Float4:
    case Float8:
    case Numeric: return FieldType::Float;
    case Date:
    case Timestamp:
    case TimestampTz: return FieldType::DateTime;
    case Text: return FieldType::Memo;
    default: return FieldType::String;
    }
}

// Hands one value to the sink as the column's type reads it, straight from the engine's text.
void sendValue(RowSink &sink, const PGresult *r, int row, int col, FieldType type)
{
    // Checked first, because PQgetvalue gives an empty text for a null, the same as for an empty
    // string.
    if (PQgetisnull(r, row, col))
        return sink.null();
    const char *raw = PQgetvalue(r, row, col);
    const QByteArrayView text(raw, PQgetlength(r, row, col));
    switch (type) {
    case FieldType::Boolean: return sink.boolean(text == "t");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return sink.integer(text.toLongLong());
    case FieldType::Float: return sink.real(text.toDouble());
    case FieldType::DateTime: {
        rtl::DateTime value;
        return parseIso(text, value) ? sink.dateTime(value) : sink.text(text);
    }
    case FieldType::Blob: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &length);
        // The buffer is freed right after this call, so a sink must copy what it keeps.
        sink.bytes(QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(length)));
        PQfreemem(bytes);
        return;
    }
    default: return sink.text(text);
    }
}

QByteArray paramText(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Bool: return value.toBool() ? "t" : "f";
    case rtl::VarType::Int: return QByteArray::number(value.toInt());
    // 17 significant digits bring back the exact double: 0.1 goes out as 0.10000000000000001.
    case rtl::VarType::Double: return QByteArray::number(value.toDouble(), 'g', 17);
    case rtl::VarType::DateTime: return isoText(value.toDateTime()).toUtf8();
    case rtl::VarType::Bytes: return value.toBytes();
    case rtl::VarType::Array: throw rtl::EDatabaseError(QStringLiteral("Un arreglo no puede ser un parámetro"));
    default: return value.toString().toUtf8();
    }
}

} // namespace

// Sole owner of a PGresult: moving leaves the source null, so PQclear runs once.
struct PgConnection::Result {
    PGresult *r;
    explicit Result(PGresult *result) : r(result) {}
    Result(Result &&other) noexcept : r(std::exchange(other.r, nullptr)) {}
    ~Result() { if (r) PQclear(r); }
};

PgConnection::PgConnection(const QString &url, bool keepsStatements) : m_keepsStatements(keepsStatements)
{
    m_conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message lives in the connection, so it is copied before PQfinish. The destructor
        // does not run when a constructor throws, so the connection is closed here.
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw rtl::EDatabaseError(QStringLiteral("No se pudo conectar con PostgreSQL: %1").arg(message));
    }
    // The conversions here use toUtf8 and fromUtf8, so the session must speak UTF-8; the last
    // setting keeps backslashes in plain literals as ordinary characters.
    script(QStringLiteral("SET client_encoding = 'UTF8'; SET client_min_messages = warning; "
                          "SET standard_conforming_strings = on"));
}

PgConnection::~PgConnection() { PQfinish(m_conn); }

// The engine's own text, or a sentence of ours when the connection itself is gone.
void PgConnection::fail(const pg_result *result) const
{
    // A field the result lacks comes back null and gives an empty message, which is filled from
    // the connection further down.
    QString message = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw rtl::EDatabaseError(QStringLiteral("Se perdió la conexión con la base de datos PostgreSQL; "
                                                 "intente de nuevo en unos momentos"));
    const QByteArray state(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (state == "57014")
        message = QStringLiteral("La consulta superó el tiempo máximo permitido y fue cancelada");
    else if (state == "53100")
        message = QStringLiteral("El disco del servidor de base de datos está lleno: no se pudo guardar");
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (state == "40P01")
        throw EDeadlock(message);
    throw rtl::EDatabaseError(message);
}

// The parameters as libpq takes them: texts, or bytes for blobs.
struct PgConnection::Params {
    // The pointers in values lead into buffers that texts owns, so the object must live until the
    // libpq call returns.
    QList<QByteArray> texts;
    QList<const char *> values;
    QList<int> lengths, formats;

    explicit Params(const rtl::VariantList &params)
    {
        for (const rtl::Variant &p : params)
            texts.append(p.isEmptyOrNull() ? QByteArray() : paramText(p));
        for (qsizetype i = 0; i < params.size(); ++i) {
            // libpq takes a null pointer as SQL NULL. For {5, null}, values holds "5" and nullptr,
            // while texts keeps an empty entry so that the indexes match.
            values.append(params[i].isEmptyOrNull() ? nullptr : texts[i].constData());
            lengths.append(int(texts[i].size()));
            // Format 1 sends the bytes as they are, without escaping; libpq uses the lengths only
            // for these.
            formats.append(params[i].type() == rtl::VarType::Bytes ? 1 : 0);
        }
    }
};

PgConnection::Result PgConnection::exec(const QString &sql, const rtl::VariantList &params)
{
    const Params p(params);
    const QByteArray text = sql.toUtf8();
    const QByteArray name = m_keepsStatements && !params.isEmpty() ? prepared(text, int(params.size())) : QByteArray();
    // No parameter types are given, so the engine infers them, and the final 0 asks for text
    // results, which sendValue() relies on.
    Result result(name.isEmpty() ? PQexecParams(m_conn, text.constData(), int(params.size()), nullptr, p.values.constData(),
                                                p.lengths.constData(), p.formats.constData(), 0)
                                 : PQexecPrepared(m_conn, name.constData(), int(params.size()), p.values.constData(),
                                                  p.lengths.constData(), p.formats.constData(), 0));
    const ExecStatusType status = PQresultStatus(result.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result.r);
    return result;
}

// The name of the statement kept prepared for the text, prepared at its first run; empty once
// the connection keeps as many as it may.
QByteArray PgConnection::prepared(const QByteArray &text, int parameters)
{
    constexpr qsizetype kept = 512;
    const auto found = m_prepared.constFind(text);
    if (found != m_prepared.cend())
        return *found;
    if (m_prepared.size() >= kept)
        return {};
    // Entries are never removed, so the size gives a fresh number: 0 for the first, 511 for the
    // last.
    const QByteArray name = "pravel_" + QByteArray::number(m_prepared.size());
    const Result r(PQprepare(m_conn, name.constData(), text.constData(), parameters, nullptr));
    if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
        fail(r.r);
    m_prepared.insert(text, name);
    return name;
}

// BEGIN READ ONLY, the statement and ROLLBACK sent together: one round trip. After a failure the
// engine skips the rest up to the sync, so the transaction is rolled back on its own then.
void PgConnection::readAlone(const QString &sql, const rtl::VariantList &params, RowSink &sink)
{
    const Params p(params);
    // PgDatabase calls this only on an idle connection: within an open transaction the ROLLBACK
    // below would undo the caller's work.
    if (PQenterPipelineMode(m_conn) != 1)
        throw rtl::EDatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    const QByteArray statement = sql.toUtf8();
    const bool sent = PQsendQueryParams(m_conn, "BEGIN READ ONLY", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQsendQueryParams(m_conn, statement.constData(), int(params.size()), nullptr, p.values.constData(),
                             p.lengths.constData(), p.formats.constData(), 0) == 1
        && PQsendQueryParams(m_conn, "ROLLBACK", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQpipelineSync(m_conn) == 1;
    std::optional<Result> rows, failure;
    // Result 0 belongs to BEGIN, 1 to the statement and 2 to ROLLBACK. If the statement fails, its
    // error is kept in failure and ROLLBACK arrives as PGRES_PIPELINE_ABORTED, which is passed
    // over so that fail() reports the real cause.
    for (int i = 0; sent && i < 3; ++i) {
        Result r(PQgetResult(m_conn));
        while (PGresult *end = PQgetResult(m_conn)) // the end of this statement's results
            PQclear(end);
        const ExecStatusType status = PQresultStatus(r.r);
        if (i == 1 && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK))
            rows.emplace(std::move(r));
        else if (status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_ABORTED && !failure)
            failure.emplace(std::move(r));
    }
    // This must be read too, or libpq refuses to leave pipeline mode.
    if (sent)
        PQclear(PQgetResult(m_conn)); // the sync
    PQexitPipelineMode(m_conn);
    if (!sent)
        throw rtl::EDatabaseError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    // A transaction still open here would keep the connection from being idle for the next read,
    // so it is ended before any statement error is raised.
    if (!idle() && connected())
        script(QStringLiteral("ROLLBACK"));
    if (failure)
        fail(failure->r);
    // Waits until pipeline mode is over, because origin() may run a query of its own and libpq
    // refuses synchronous calls in that mode.
    if (rows)
        send(*rows, sink);
}

// Looks up the names once per table and column and keeps them for the life of the connection; a
// pair the catalog does not have is kept as two empty names.
QPair<QString, QString> PgConnection::origin(unsigned table, int column)
{
    const auto key = qMakePair(table, column);
    auto it = m_origins.find(key);
    if (it == m_origins.end()) {
        const Result names = exec(QStringLiteral("SELECT c.relname, a.attname FROM pg_catalog.pg_attribute a "
                                                 "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                                 "WHERE a.attrelid = $1 AND a.attnum = $2"),
                                  {qint64(table), qint64(column)});
        QPair<QString, QString> value;
        if (PQntuples(names.r) > 0)
            value = {QString::fromUtf8(PQgetvalue(names.r, 0, 0)).toUpper(), QString::fromUtf8(PQgetvalue(names.r, 0, 1)).toUpper()};
        it = m_origins.insert(key, value);
    }
    return *it;
}

ResultSet PgConnection::query(const QString &sql, const rtl::VariantList &params)
{
    ResultBuilder builder;
    send(exec(sql, params), builder);
    return std::move(builder.result);
}

void PgConnection::send(const Result &r, RowSink &sink)
{
    QList<ResultColumn> columns;
    const int count = PQnfields(r.r);
    for (int i = 0; i < count; ++i) {
        ResultColumn c;
        c.name = QString::fromUtf8(PQfname(r.r, i)).toUpper();
        c.type = typeOf(PQftype(r.r, i));
        // The modifier is the declared length plus 4: varchar(30) reports 34, giving 30. Without a
        // length it is -1 and size keeps its default.
        if (PQftype(r.r, i) == Varchar && PQfmod(r.r, i) > 4)
            c.size = PQfmod(r.r, i) - 4;
        const unsigned table = PQftable(r.r, i);
        if (table != InvalidOid)
            std::tie(c.table, c.column) = origin(table, PQftablecol(r.r, i));
        columns.append(c);
    }
    sink.columns(columns);
    const int rows = PQntuples(r.r);
    for (int row = 0; row < rows; ++row) {
        sink.startRow();
        for (int i = 0; i < count; ++i)
            sendValue(sink, r.r, row, i, columns[i].type);
        sink.endRow();
    }
}

qint64 PgConnection::execute(const QString &sql, const rtl::VariantList &params)
{
    const Result r = exec(sql, params);
    // PQcmdTuples gives the count as text, "3" after an update of three rows, and an empty text
    // for commands such as BEGIN, which becomes 0.
    return QByteArray(PQcmdTuples(r.r)).toLongLong();
}

// PQexec accepts several statements separated by semicolons. Without a BEGIN of their own they
// form one transaction, and the first failure stops the rest, so the one result checked covers the
// whole text.
void PgConnection::script(const QString &sql)
{
    Result r(PQexec(m_conn, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(r.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r.r);
}

QString PgConnection::databaseName() const { return QString::fromUtf8(PQdb(m_conn)); }
QString PgConnection::userName() const { return QString::fromUtf8(PQuser(m_conn)); }
int PgConnection::backendPid() const { return PQbackendPID(m_conn); }
bool PgConnection::endedWhileIdle() const
{
    pollfd socket{PQsocket(m_conn), POLLIN, 0};
    // The zero timeout looks without waiting. Anything but 0 counts as ended: data, a hang-up or a
    // poll error. The answer means something only while no statement is running.
    return !connected() || poll(&socket, 1, 0) != 0;
}
bool PgConnection::connected() const { return PQstatus(m_conn) == CONNECTION_OK; }
// False inside a transaction too, including one that has failed.
bool PgConnection::idle() const { return connected() && PQtransactionStatus(m_conn) == PQTRANS_IDLE; }

} // namespace server
