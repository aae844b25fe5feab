#include "DeadlineView.h"

#include "DeadlineStatus.h"
#include "OpenAnswer.h"
#include "rtl/Exception.h"

namespace server {

namespace {

const char *const kDeclarationsSql =
    "SELECT V.COD_EMPR, V.COD_EMPL, V.NRO_CONT, V.OPO_ENTR, V.FEC_ACAR, "
    "V.FLI_PDJJ, V.FEC_RCGR, V.FLV_ODJJ, V.FEC_RCUM, G.CAL_NORM "
    "FROM NM_VELSO V LEFT JOIN NM_CONTR C ON C.COD_EMPR = V.COD_EMPR AND C.COD_EMPL = V.COD_EMPL "
    "AND C.NRO_CONT = V.NRO_CONT LEFT JOIN NM_GPROT G ON G.COD_EMPR = C.COD_EMPR AND G.COD_GPRO = C.COD_GPRO "
    "WHERE V.COD_EMPR = %1 ORDER BY V.COD_EMPL, V.NRO_CONT, V.FEC_ACAR";
constexpr int kKeyColumns = 5;

std::optional<rtl::Variant> param(const QList<rpc::Param> &params, const char *name)
{
    for (const rpc::Param &p : params)
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return p.value;
    return std::nullopt;
}

std::optional<QDate> date(const rtl::Variant &v)
{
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
QString status(Call &call, const rtl::VariantList &row, int limit, int fulfilled, QDate today)
{
    try {
        return deadlineStatus(call, row[0].toInt(), row[9].toInt(), date(row[limit]), date(row[fulfilled]), today);
    } catch (const rtl::Exception &e) {
        return e.message();
    }
}

} // namespace

QByteArray openDeadlineView(Call &call, const QList<rpc::Param> &params)
{
    const Session &session = call.requireSession();
    const auto company = param(params, "P_COD_EMPR");
    if (!company || company->isEmptyOrNull())
        throw rtl::EDatabaseError(QStringLiteral("Falta el parámetro P_COD_EMPR del proveedor %1").arg(kDeadlineViewProvider));
    const auto day = param(params, "P_FEC_DIA");
    const QDate today = day ? date(*day).value_or(QDate::currentDate()) : QDate::currentDate();
    call.db.setScope(session.scope({}));
    const ResultSet r = call.db.clientQuery(QString::fromLatin1(kDeclarationsSql).arg(call.db.placeholder(1)),
                                            {company->toInt()});
    OpenAnswer answer(qint64(call.settings.maxAnswerMb) * 1024 * 1024,
                      [&](const QString &sealed) { return call.secrets.open(session.user, sealed); });
    QList<ResultColumn> columns = r.columns.mid(0, kKeyColumns);
    columns.append({QStringLiteral("SIT_DDJJ"), rpc::FieldType::String, 100});
    columns.append({QStringLiteral("SIT_RRHH"), rpc::FieldType::String, 100});
    answer.columns(columns);
    for (const rtl::VariantList &row : r.rows) {
        answer.startRow();
        for (int i = 0; i < kKeyColumns; ++i)
            put(answer, row[i]);
        for (const QString &text : {status(call, row, 5, 6, today), status(call, row, 7, 8, today)})
            answer.text(text.toUtf8());
        answer.endRow();
    }
    return answer.finish();
}

} // namespace server
