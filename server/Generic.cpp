#include "Generic.h"

#include "DeadlineStatus.h"
#include "Methods.h"
#include "rtl/Exception.h"

#include <QHash>

namespace server {

namespace {

rtl::VariantList serverDate(Call &, const rtl::VariantList &) { return {rtl::DateTime::now()}; }

rtl::VariantList version(Call &, const rtl::VariantList &) { return {serverVersion()}; }

rtl::Variant argument(const rtl::VariantList &args, int i)
{
    if (i >= args.size())
        throw rtl::Exception(QStringLiteral("Faltan argumentos: se esperaba el número %1").arg(i + 1));
    return args[i];
}

// The company an argument names, when the session works in it.
qint64 coveredCompany(Call &call, const rtl::VariantList &args, int i)
{
    const Session &s = call.requireSession();
    const qint64 company = argument(args, i).toInt();
    if (!s.covers(company))
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(s.user).arg(company));
    return company;
}

// Company, calendar type, from (excluded), to (included): the number of working days.
rtl::VariantList workingDays(Call &call, const rtl::VariantList &args)
{
    coveredCompany(call, args, 0);
    Database &db = call.db;
    const ResultSet r = db.query(QStringLiteral("SELECT COUNT(*) FROM GN_CALEN WHERE COD_EMPR = %1 AND COD_TIPC = %2 "
                                                "AND FEC_CALE > %3 AND FEC_CALE <= %4 AND INI_TIPC = 'BI' "
                                                "AND TIP_DIAS = 'H' AND IND_LABO = 'S'")
                                     .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4)),
                                 {argument(args, 0).toInt(), argument(args, 1).toInt(),
                                  argument(args, 2).toDateTime().datePart(), argument(args, 3).toDateTime().datePart()});
    return {r.rows[0][0].toInt()};
}

// The name of one of the user's companies; any other is answered as one that does not exist.
rtl::VariantList companyName(Call &call, const rtl::VariantList &args)
{
    const qint64 company = argument(args, 0).toInt();
    Database &db = call.db;
    const ResultSet r = db.query(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = %1").arg(db.placeholder(1)),
                                 {company});
    if (r.rows.isEmpty() || company < 0 || company > 32767 || call.requireSession().flags(int(company)).isEmpty())
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe").arg(argument(args, 0).toInt()));
    return {rtl::VarToStr(r.rows[0][0]).trimmed()};
}

std::optional<QDate> optionalDate(const rtl::VariantList &args, int i)
{
    if (i >= args.size() || args[i].isEmptyOrNull() || args[i].toDateTime().isZero())
        return std::nullopt;
    return args[i].toDateTime().toDate();
}

// Company, calendar type, limit date, fulfilment date (or null) and optionally the day to judge
// on (default today): the status of that deadline.
rtl::VariantList deadline(Call &call, const rtl::VariantList &args)
{
    const QDate today = optionalDate(args, 4).value_or(QDate::currentDate());
    return {deadlineStatus(call, int(coveredCompany(call, args, 0)), argument(args, 1).toInt(), optionalDate(args, 2),
                           optionalDate(args, 3), today)};
}

// The session's own user, company (0: all the user's companies) and program, for the suite's
// libraries that reach the server through a connection the module logged in.
rtl::VariantList sessionValues(Call &call, const rtl::VariantList &)
{
    const Session &s = call.requireSession();
    return {s.user, s.company, s.program};
}

} // namespace

const GenericFunction *findGeneric(const QString &name)
{
    static const QHash<QString, GenericFunction> functions{
        {QStringLiteral("FECHASERVIDOR"), serverDate},
        {QStringLiteral("VERSIONSERVIDOR"), version},
        {QStringLiteral("DIASHABILES"), workingDays},
        {QStringLiteral("NOMBREEMPRESA"), companyName},
        {QStringLiteral("SITUACIONPLAZO"), deadline},
        {QStringLiteral("DATOSSESION"), sessionValues},
    };
    const auto it = functions.find(name.trimmed().toUpper());
    return it == functions.end() ? nullptr : &*it;
}

} // namespace server
