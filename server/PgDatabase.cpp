#include "PgDatabase.h"

#include "Schema.h"
#include "Values.h"
#include "rtl/Exception.h"

#include <QRegularExpression>
#include <libpq-fe.h>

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

rtl::Variant readValue(const PGresult *r, int row, int col, FieldType type)
{
    if (PQgetisnull(r, row, col))
        return rtl::Variant::null();
    const char *raw = PQgetvalue(r, row, col);
    const QString text = QString::fromUtf8(raw, PQgetlength(r, row, col));
    switch (type) {
    case FieldType::Boolean: return text == QLatin1String("t");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return text.toLongLong();
    case FieldType::Float: return text.toDouble();
    case FieldType::DateTime: {
        rtl::DateTime value;
        return parseIso(text, value) ? rtl::Variant(value) : rtl::Variant(text);
    }
    case FieldType::Blob: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &length);
        const QByteArray result(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return result;
    }
    default: return text;
    }
}

QByteArray paramText(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Bool: return value.toBool() ? "t" : "f";
    case rtl::VarType::Int: return QByteArray::number(value.toInt());
    case rtl::VarType::Double: return QByteArray::number(value.toDouble(), 'g', 17);
    case rtl::VarType::DateTime: return isoText(value.toDateTime()).toUtf8();
    case rtl::VarType::Bytes: return value.toBytes();
    case rtl::VarType::Array: throw rtl::EDatabaseError(QStringLiteral("Un arreglo no puede ser un parámetro"));
    default: return value.toString().toUtf8();
    }
}

} // namespace

struct PgDatabase::Result {
    PGresult *r;
    explicit Result(PGresult *result) : r(result) {}
    Result(Result &&other) noexcept : r(std::exchange(other.r, nullptr)) {}
    ~Result() { if (r) PQclear(r); }
};

PgDatabase::PgDatabase(const QString &url)
{
    m_conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw rtl::EDatabaseError(QStringLiteral("No se pudo conectar con PostgreSQL: %1").arg(message));
    }
    m_name = QString::fromUtf8(PQdb(m_conn));
    executeScript(QStringLiteral("SET client_encoding = 'UTF8'; SET client_min_messages = warning"));
    setDateFormat(QStringLiteral("dd/mm/yyyy"));
}

bool PgDatabase::isSuperuser()
{
    const ResultSet r = query(QStringLiteral("SELECT rolsuper OR rolbypassrls FROM pg_roles WHERE rolname = current_user"), {});
    return !r.rows.isEmpty() && r.rows[0][0].toBool();
}

PgDatabase::~PgDatabase() { PQfinish(m_conn); }

PgDatabase::Result PgDatabase::exec(const QString &sql, const rtl::VariantList &params)
{
    QList<QByteArray> texts;
    QList<const char *> values;
    QList<int> lengths, formats;
    for (const rtl::Variant &p : params) {
        texts.append(p.isEmptyOrNull() ? QByteArray() : paramText(p));
        values.append(p.isEmptyOrNull() ? nullptr : texts.last().constData());
        lengths.append(int(texts.last().size()));
        formats.append(p.type() == rtl::VarType::Bytes ? 1 : 0);
    }
    Result result(PQexecParams(m_conn, sql.toUtf8().constData(), int(params.size()), nullptr, values.constData(),
                               lengths.constData(), formats.constData(), 0));
    const ExecStatusType status = PQresultStatus(result.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        QString message = QString::fromUtf8(PQresultErrorField(result.r, PG_DIAG_MESSAGE_PRIMARY));
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        throw rtl::EDatabaseError(message);
    }
    return result;
}

QPair<QString, QString> PgDatabase::origin(unsigned table, int column)
{
    const auto key = qMakePair(table, column);
    auto it = m_origins.find(key);
    if (it == m_origins.end()) {
        const Result names = exec(QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c "
                                                 "ON c.oid = a.attrelid WHERE a.attrelid = $1 AND a.attnum = $2"),
                                  {qint64(table), qint64(column)});
        QPair<QString, QString> value;
        if (PQntuples(names.r) > 0)
            value = {QString::fromUtf8(PQgetvalue(names.r, 0, 0)).toUpper(), QString::fromUtf8(PQgetvalue(names.r, 0, 1)).toUpper()};
        it = m_origins.insert(key, value);
    }
    return *it;
}

ResultSet PgDatabase::query(const QString &sql, const rtl::VariantList &params)
{
    const Result r = exec(sql, params);
    ResultSet result;
    const int count = PQnfields(r.r);
    for (int i = 0; i < count; ++i) {
        ResultColumn c;
        c.name = QString::fromUtf8(PQfname(r.r, i)).toUpper();
        c.type = typeOf(PQftype(r.r, i));
        if (PQftype(r.r, i) == Varchar && PQfmod(r.r, i) > 4)
            c.size = PQfmod(r.r, i) - 4;
        result.columns.append(c);
    }
    for (int i = 0; i < count; ++i) {
        const unsigned table = PQftable(r.r, i);
        if (table != InvalidOid) {
            const auto [tableName, columnName] = origin(table, PQftablecol(r.r, i));
            result.columns[i].table = tableName;
            result.columns[i].column = columnName;
        }
    }
    const int rows = PQntuples(r.r);
    result.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        rtl::VariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(readValue(r.r, row, i, result.columns[i].type));
        result.rows.append(std::move(values));
    }
    return result;
}

qint64 PgDatabase::execute(const QString &sql, const rtl::VariantList &params)
{
    const Result r = exec(sql, params);
    return QByteArray(PQcmdTuples(r.r)).toLongLong();
}

// The engine itself keeps a client's statement single and, for reads, inside a read-only
// transaction; the server's own tables stay out of reach by name. Functions that run SQL given
// as text, dump whole tables or reach files and settings would get round that name check
// (query_to_xml('SELECT * FROM P' || 'V_CLAVE', ...)), so they are refused too, as are
// Unicode-escaped identifiers, which could spell any of them.
void PgDatabase::checkClientSql(const QString &sql) const
{
    static const QRegularExpression internal(QStringLiteral("PV_[A-Z]"), QRegularExpression::CaseInsensitiveOption);
    if (internal.match(sql).hasMatch())
        throw rtl::EDatabaseError(QStringLiteral("Sentencia no permitida: la tabla no está disponible"));
    static const QRegularExpression escaped(QStringLiteral(R"(\bU&["'])"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression function(
        QStringLiteral(R"re("?\b((query|table|cursor|schema|database)_to_xml\w*|ts_stat|set_config|dblink\w*|lo_\w+|)re"
                       R"re(pg_read_\w+|pg_ls_\w+|pg_stat_file|pg_sleep\w*)"?\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    if (escaped.match(sql).hasMatch())
        throw rtl::EDatabaseError(QStringLiteral("Sentencia no permitida: identificadores con escapes Unicode"));
    if (const QRegularExpressionMatch m = function.match(sql); m.hasMatch())
        throw rtl::EDatabaseError(QStringLiteral("Sentencia no permitida: la función %1 no está disponible").arg(m.captured(1)));
}

ResultSet PgDatabase::clientQuery(const QString &sql, const rtl::VariantList &params, const Restriction &r)
{
    checkClientSql(sql);
    static const QRegularExpression reading(QStringLiteral(R"(^\s*(\(\s*)*(SELECT|WITH|VALUES)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (r.readOnly && !reading.match(sql).hasMatch())
        throw rtl::EDatabaseError(QStringLiteral("La consulta solo puede leer datos"));
    // The scope rows are written before the transaction turns read-only and go with its rollback;
    // a row of no company marks the read as scoped. Company codes are numbers: written inline,
    // the preparation takes one round trip.
    const bool own = !m_inTransaction;
    QStringList script{own ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT pravel_read")};
    if (r.companies) {
        QStringList rows{QStringLiteral("(NULL, 0)")};
        for (const int company : r.companies->user)
            rows.append(QStringLiteral("(%1, %2)").arg(company).arg(r.companies->session.contains(company) ? 1 : 0));
        script.append(QStringLiteral("INSERT INTO %1 (COD_EMPR, SES_ALCA) VALUES %2")
                          .arg(QLatin1String(ScopeTable), rows.join(QLatin1String(", "))));
    }
    if (own)
        script.append(QStringLiteral("SET LOCAL transaction_read_only = on"));
    const QString undo = own ? QStringLiteral("ROLLBACK")
                             : QStringLiteral("ROLLBACK TO SAVEPOINT pravel_read; RELEASE SAVEPOINT pravel_read");
    try {
        executeScript(script.join(QLatin1String("; ")));
        ResultSet result = query(sql, params);
        executeScript(undo);
        return result;
    } catch (...) {
        executeScript(undo);
        throw;
    }
}

qint64 PgDatabase::clientExecute(const QString &sql, const rtl::VariantList &params, const Restriction &)
{
    checkClientSql(sql);
    return execute(sql, params);
}

void PgDatabase::executeScript(const QString &sql)
{
    Result r(PQexec(m_conn, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(r.r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw rtl::EDatabaseError(QString::fromUtf8(PQresultErrorField(r.r, PG_DIAG_MESSAGE_PRIMARY)));
}

void PgDatabase::begin()
{
    executeScript(QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void PgDatabase::commit()
{
    m_inTransaction = false;
    executeScript(QStringLiteral("COMMIT"));
}

void PgDatabase::rollback()
{
    m_inTransaction = false;
    executeScript(QStringLiteral("ROLLBACK"));
}

bool PgDatabase::healthy() const
{
    return PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

void PgDatabase::setDateFormat(const QString &format)
{
    const QString f = format.trimmed().toLower();
    const QString style = f.startsWith(u'm') ? QStringLiteral("MDY") : f.startsWith(u'y') ? QStringLiteral("YMD")
                                                                                          : QStringLiteral("DMY");
    if (style == m_dateStyle)
        return;
    executeScript(QStringLiteral("SET DateStyle = 'ISO, %1'").arg(style));
    m_dateStyle = style;
}

} // namespace server
