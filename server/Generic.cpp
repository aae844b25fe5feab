#include "Generic.h"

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

// Company, calendar type, from (excluded), to (included): the number of working days.
rtl::VariantList workingDays(Call &call, const rtl::VariantList &args)
{
    Database &db = call.db;
    const ResultSet r = db.query(QStringLiteral("SELECT COUNT(*) FROM GN_CALEN WHERE COD_EMPR = %1 AND COD_TIPC = %2 "
                                                "AND FEC_CALE > %3 AND FEC_CALE <= %4 AND INI_TIPC = 'BI' "
                                                "AND TIP_DIAS = 'H' AND IND_LABO = 'S'")
                                     .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4)),
                                 {argument(args, 0).toInt(), argument(args, 1).toInt(),
                                  argument(args, 2).toDateTime().datePart(), argument(args, 3).toDateTime().datePart()});
    return {r.rows[0][0].toInt()};
}

rtl::VariantList companyName(Call &call, const rtl::VariantList &args)
{
    Database &db = call.db;
    const ResultSet r = db.query(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = %1").arg(db.placeholder(1)),
                                 {argument(args, 0).toInt()});
    if (r.rows.isEmpty())
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe").arg(argument(args, 0).toInt()));
    return {rtl::VarToStr(r.rows[0][0]).trimmed()};
}

} // namespace

const GenericFunction *findGeneric(const QString &name)
{
    static const QHash<QString, GenericFunction> functions{
        {QStringLiteral("FECHASERVIDOR"), serverDate},
        {QStringLiteral("VERSIONSERVIDOR"), version},
        {QStringLiteral("DIASHABILES"), workingDays},
        {QStringLiteral("NOMBREEMPRESA"), companyName},
    };
    const auto it = functions.find(name.trimmed().toUpper());
    return it == functions.end() ? nullptr : &*it;
}

} // namespace server
