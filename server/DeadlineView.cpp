/*
 * Builds the deadline view of one company in three reads: its declarations, the calendar type of
 * each contract, and the calendars themselves as rows need them. The span of all dates is worked
 * out before the first row is judged, so each calendar type is loaded once for the whole answer.
 * Rows are then written straight to the encoded answer, the key columns first and the two status
 * texts after them.
 */
#include "DeadlineView.h"

#include "DeadlineStatus.h"
#include "OpenAnswer.h"
#include "rtl/Exception.h"

namespace server {

namespace {

// No join and no order: the contracts' calendar types come from a second, small read, so the
// declarations are one scan of their table.
const char *const kDeclarationsSql = "SELECT COD_EMPR, COD_EMPL, NRO_CONT, OPO_ENTR, FEC_ACAR, "
                                     "FLI_PDJJ, FEC_RCGR, FLV_ODJJ, FEC_RCUM FROM NM_VELSO WHERE COD_EMPR = %1";
const char *const kCalendarTypesSql = "SELECT C.COD_EMPL, C.NRO_CONT, G.CAL_NORM FROM NM_CONTR C "
                                      "JOIN NM_GPROT G ON G.COD_EMPR = C.COD_EMPR AND G.COD_GPRO = C.COD_GPRO "
                                      "WHERE C.COD_EMPR = %1";
// These positions follow the column list of kDeclarationsSql: 0 to 4 are the key, 5 and 6 the
// limit and fulfilment of the first deadline, 7 and 8 those of the second. A change to the SELECT
// must be carried over here and to the status calls.
constexpr int kKeyColumns = 5;
constexpr int kDateColumns[] = {5, 6, 7, 8};

using ContractKey = std::pair<double, QString>;

ContractKey contractKey(const rtl::Variant &employee, const rtl::Variant &contract)
{
    // Both queries build their keys here, so a contract number padded with spaces in one table
    // still matches the other.
    return {employee.toDouble(), rtl::VarToStr(contract).trimmed()};
}

std::optional<rtl::Variant> param(const QList<rpc::Param> &params, const char *name)
{
    for (const rpc::Param &p : params)
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return p.value;
    return std::nullopt;
}

std::optional<QDate> date(const rtl::Variant &v)
{
    // A zero date counts as no date, just like null; otherwise it would be judged as a real limit
    // or fulfilment.
    if (v.isEmptyOrNull() || v.toDateTime().isZero())
        return std::nullopt;
    return v.toDateTime().toDate();
}

void put(RowSink &sink, const rtl::Variant &v)
{
    switch (v.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: sink.null(); break;
    case rtl::VarType::Bool: sink.boolean(v.toBool()); break;
    case rtl::VarType::Int: sink.integer(v.toInt()); break;
    case rtl::VarType::Double: sink.real(v.toDouble()); break;
    case rtl::VarType::DateTime: sink.dateTime(v.toDateTime()); break;
    case rtl::VarType::Bytes: sink.bytes(v.toBytes()); break;
    default: sink.text(v.toString().toUtf8()); break;
    }
}

// A row whose days the calendar does not cover shows why instead of a count.
QString status(const rtl::VariantList &row, int limit, int fulfilled, QDate today, const CalendarReader &calendar)
{
    // The exception is caught per status, so one uncovered span does not end the answer for the
    // other rows.
    try {
        return judgeDeadline(date(row[limit]), date(row[fulfilled]), today, calendar).text();
    } catch (const rtl::Exception &e) {
        return e.message();
    }
}

QHash<ContractKey, int> calendarTypes(Call &call, const rtl::Variant &company)
{
    QHash<ContractKey, int> types;
    const ResultSet r = call.db.clientQuery(QString::fromLatin1(kCalendarTypesSql).arg(call.db.placeholder(1)), {company});
    for (const rtl::VariantList &row : r.rows)
        types.insert(contractKey(row[0], row[1]), int(row[2].toInt()));
    return types;
}

// The first and last day any deadline of the rows may count over.
std::pair<QDate, QDate> span(const QList<rtl::VariantList> &rows, QDate today)
{
    // Starting from today keeps it inside the span, which open deadlines are counted to or from;
    // with no rows the span is today alone.
    QDate first = today, last = today;
    for (const rtl::VariantList &row : rows)
        for (const int column : kDateColumns)
            if (const auto day = date(row[column])) {
                first = std::min(first, *day);
                last = std::max(last, *day);
            }
    return {first, last};
}

} // namespace

QByteArray openDeadlineView(Call &call, const QList<rpc::Param> &params)
{
    const Session &session = call.requireSession();
    const auto company = param(params, "P_COD_EMPR");
    if (!company || company->isEmptyOrNull())
        throw rtl::EDatabaseError(QStringLiteral("Falta el parámetro P_COD_EMPR del proveedor %1").arg(kDeadlineViewProvider));
    const auto day = param(params, "P_FEC_DIA");
    // A missing, null or zero P_FEC_DIA falls back to the current date.
    const QDate today = day ? date(*day).value_or(QDate::currentDate()) : QDate::currentDate();
    // The scope must be set before the two client queries that follow; the calendar reads set the
    // same one again.
    call.db.setScope(session.scope({}));
    const ResultSet r = call.db.clientQuery(QString::fromLatin1(kDeclarationsSql).arg(call.db.placeholder(1)),
                                            {company->toInt()});
    const QHash<ContractKey, int> types = calendarTypes(call, company->toInt());
    const auto [first, last] = span(r.rows, today);
    // Nothing is read yet: a calendar type is fetched when a status first needs a count.
    CompanyCalendars calendars(call, int(company->toInt()), first, last);
    OpenAnswer answer(qint64(call.settings.maxAnswerMb) * 1024 * 1024,
                      [&](const QString &sealed) { return call.secrets.open(session.user, sealed); });
    // The key columns keep the description the engine gave; the raw dates after them are left out
    // of the answer and only feed the statuses.
    QList<ResultColumn> columns = r.columns.mid(0, kKeyColumns);
    columns.append({QStringLiteral("SIT_DDJJ"), rpc::FieldType::String, 100});
    columns.append({QStringLiteral("SIT_RRHH"), rpc::FieldType::String, 100});
    answer.columns(columns);
    for (const rtl::VariantList &row : r.rows) {
        answer.startRow();
        for (int i = 0; i < kKeyColumns; ++i)
            put(answer, row[i]);
        // A contract without an entry in the map gets calendar type 0. If that calendar has no
        // rows, a status needing a count shows the coverage error as its text.
        const CalendarReader calendar = calendars.reader(types.value(contractKey(row[1], row[2])));
        // The order must match the headings above: SIT_DDJJ, then SIT_RRHH.
        for (const QString &text : {status(row, 5, 6, today, calendar), status(row, 7, 8, today, calendar)})
            answer.text(text.toUtf8());
        answer.endRow();
    }
    return answer.finish();
}

} // namespace server
