#include "DeadlineQueries.h"

#include "rtl/IniFile.h"

#include <QDir>
#include <QFile>

namespace declarations {

namespace {

// Working days up to this many ahead count as due soon, as the server's statuses count them.
constexpr int kWarningDays = 5;

struct Deadline {
    const char *limit;
    const char *fulfilled;
};

const Deadline kDeadlines[] = {{"FLI_PDJJ", "FEC_RCGR"}, {"FLV_ODJJ", "FEC_RCUM"}};

QString overdue(const Deadline &d)
{
    return QStringLiteral("(%1 IS NULL AND %2 < CURRENT_DATE)").arg(QLatin1String(d.fulfilled), QLatin1String(d.limit));
}

// The working days after today up to the limit, on the calendar of the declaration's contract.
QString dueSoon(const Deadline &d)
{
    return QStringLiteral(
               "(%1 IS NULL AND %2 >= CURRENT_DATE AND (SELECT COUNT(*) FROM GN_CALEN K WHERE K.COD_EMPR = NM_VELSO.COD_EMPR "
               "AND K.INI_TIPC = 'BI' AND K.TIP_DIAS = 'H' AND K.IND_LABO = 'S' AND K.FEC_CALE > CURRENT_DATE "
               "AND K.FEC_CALE <= %2 AND K.COD_TIPC = (SELECT G.CAL_NORM FROM NM_CONTR C, NM_GPROT G "
               "WHERE C.COD_EMPR = NM_VELSO.COD_EMPR AND C.COD_EMPL = NM_VELSO.COD_EMPL AND C.NRO_CONT = NM_VELSO.NRO_CONT "
               "AND G.COD_EMPR = C.COD_EMPR AND G.COD_GPRO = C.COD_GPRO)) <= %3)")
        .arg(QLatin1String(d.fulfilled), QLatin1String(d.limit))
        .arg(kWarningDays);
}

QString either(QString (*condition)(const Deadline &))
{
    return QLatin1Char('(') + condition(kDeadlines[0]) + QStringLiteral(" OR ") + condition(kDeadlines[1]) + QLatin1Char(')');
}

} // namespace

const QList<DeadlineQuery> &deadlineQueries()
{
    static const QList<DeadlineQuery> queries{{QStringLiteral("Vencidas"), either(overdue)},
                                              {QStringLiteral("Por vencer"), either(dueSoon)}};
    return queries;
}

void shipDeadlineQueries(const QString &folder)
{
    for (const DeadlineQuery &query : deadlineQueries()) {
        const QString file = folder + QLatin1Char('/') + query.name + QStringLiteral(".kqb");
        if (QFile::exists(file)) continue;
        QDir().mkpath(folder);
        rtl::IniFile ini(file);
        // A raw condition rides on a column of the table; the earliest limits come first.
        ini.WriteString(QStringLiteral("SQL"), QStringLiteral("EST_DDJJ"), QStringLiteral("EXPR") + query.condition);
        ini.WriteString(QStringLiteral("ORDER"), QStringLiteral("0"), QStringLiteral("FLI_PDJJ - ASC"));
    }
}

} // namespace declarations
