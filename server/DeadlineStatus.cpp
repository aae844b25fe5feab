#include "DeadlineStatus.h"

#include "rtl/Exception.h"

#include <algorithm>

namespace server {

namespace {

QString shown(QDate day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

WorkingCalendar::WorkingCalendar(QList<QDate> workingDays)
    : m_workingDays(std::move(workingDays))
{
    std::sort(m_workingDays.begin(), m_workingDays.end());
}

WorkingCalendar WorkingCalendar::load(Call &call, int company, int calendarType, QDate first, QDate last)
{
    Database &db = call.db;
    db.setScope(call.requireSession().scope({}));
    const ResultSet r = db.clientQuery(QStringLiteral("SELECT FEC_CALE, TIP_DIAS, IND_LABO FROM GN_CALEN "
                                                      "WHERE COD_EMPR = %1 AND COD_TIPC = %2 AND INI_TIPC = 'BI' "
                                                      "AND FEC_CALE >= %3 AND FEC_CALE <= %4")
                                           .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4)),
                                       {company, calendarType, rtl::DateTime::fromDate(first), rtl::DateTime::fromDate(last)});
    // A missing day would silently shorten every count across it.
    if (r.rows.size() != first.daysTo(last) + 1)
        throw rtl::Exception(QStringLiteral("El calendario de días hábiles no cubre del %1 al %2: no se pueden contar los días")
                                 .arg(shown(first), shown(last)));
    QList<QDate> working;
    for (const auto &row : r.rows)
        if (rtl::VarToStr(row[1]).trimmed() == QLatin1String("H") && rtl::VarToStr(row[2]).trimmed() == QLatin1String("S"))
            working.append(row[0].toDateTime().toDate());
    return WorkingCalendar(working);
}

int WorkingCalendar::countAfter(QDate from, QDate to) const
{
    const auto begin = std::upper_bound(m_workingDays.begin(), m_workingDays.end(), from);
    const auto end = std::upper_bound(m_workingDays.begin(), m_workingDays.end(), to);
    return int(std::max<qsizetype>(0, end - begin));
}

QString deadlineStatus(Call &call, int company, int calendarType, std::optional<QDate> limit,
                       std::optional<QDate> fulfilled, QDate today)
{
    if (!limit)
        return QStringLiteral("Sin plazo");
    if (fulfilled && *fulfilled <= *limit)
        return QStringLiteral("Cumplido");
    if (!fulfilled && today == *limit)
        return QStringLiteral("Vence hoy");
    const QDate end = fulfilled ? *fulfilled : today;
    const QDate from = std::min(*limit, end);
    const QDate to = std::max(*limit, end);
    const WorkingCalendar calendar = WorkingCalendar::load(call, company, calendarType, from, to);
    if (fulfilled)
        return QStringLiteral("Cumplido fuera de plazo (%1 días hábiles)").arg(std::max(1, calendar.countAfter(*limit, end)));
    if (today > *limit)
        // A day off right after the limit is already late: it counts as the first working day overdue.
        return QStringLiteral("Vencido (%1 días hábiles)").arg(std::max(1, calendar.countAfter(*limit, today)));
    const int left = calendar.countAfter(today, *limit);
    return left <= kDeadlineWarningDays ? QStringLiteral("Vence en %1 días hábiles").arg(left) : QStringLiteral("En plazo");
}

} // namespace server
