/*
 * Judges a deadline by comparing its limit with the fulfilment date or today, and counts working
 * days from calendar rows when the dates alone do not settle it. The rows come through the client
 * connection for a session, or through the server's own for tasks without one. Both paths end in
 * the same sorted day lists, which are searched by bisection. A span is checked for gaps before it
 * is counted, and a cache keeps one calendar per type when many deadlines are judged.
 */
#include "DeadlineStatus.h"

#include "rtl/Exception.h"

#include <algorithm>

namespace server {

namespace {

QString shown(QDate day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

WorkingCalendar::WorkingCalendar(QList<QDate> days, QList<QDate> workingDays)
    : m_days(std::move(days)), m_workingDays(std::move(workingDays))
{
    // Every lookup below is a binary search, so both lists must be in ascending order; the SQL
    // asks for none.
    std::sort(m_days.begin(), m_days.end());
    std::sort(m_workingDays.begin(), m_workingDays.end());
}

namespace {

const char *const kCalendarSql = "SELECT FEC_CALE, TIP_DIAS, IND_LABO FROM GN_CALEN "
                                 "WHERE COD_EMPR = %1 AND COD_TIPC = %2 AND INI_TIPC = 'BI' "
                                 "AND FEC_CALE >= %3 AND FEC_CALE <= %4";

QString calendarSql(const Database &db)
{
    return QString::fromLatin1(kCalendarSql).arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4));
}

rtl::VariantList calendarParams(int company, int calendarType, QDate first, QDate last)
{
    return {company, calendarType, rtl::DateTime::fromDate(first), rtl::DateTime::fromDate(last)};
}

WorkingCalendar fromRows(const ResultSet &r)
{
    QList<QDate> days, working;
    days.reserve(r.rows.size());
    for (const auto &row : r.rows) {
        const QDate day = row[0].toDateTime().toDate();
        days.append(day);
        // A day counts as working only when both columns agree, "H" and "S" after trimming;
        // otherwise it is still kept as a covered day.
        if (rtl::VarToStr(row[1]).trimmed() == QLatin1String("H") && rtl::VarToStr(row[2]).trimmed() == QLatin1String("S"))
            working.append(day);
    }
    return WorkingCalendar(days, working);
}

WorkingCalendar readCalendar(Call &call, int company, int calendarType, QDate first, QDate last)
{
    Database &db = call.db;
    // The scope must be in place before the client query, and it stays on the connection
    // afterwards.
    db.setScope(call.requireSession().scope({}));
    return fromRows(db.clientQuery(calendarSql(db), calendarParams(company, calendarType, first, last)));
}

} // namespace

WorkingCalendar WorkingCalendar::load(Call &call, int company, int calendarType, QDate first, QDate last)
{
    WorkingCalendar calendar = readCalendar(call, company, calendarType, first, last);
    calendar.requireCovers(first, last);
    return calendar;
}

WorkingCalendar WorkingCalendar::readInternal(Database &db, int company, int calendarType, QDate first, QDate last)
{
    return fromRows(db.query(calendarSql(db), calendarParams(company, calendarType, first, last)));
}

void WorkingCalendar::requireCovers(QDate first, QDate last) const
{
    const auto begin = std::lower_bound(m_days.begin(), m_days.end(), first);
    const auto end = std::upper_bound(m_days.begin(), m_days.end(), last);
    // Compares rows found with days expected, both ends included: 1 to 10 March needs 9 + 1 = 10
    // rows. This takes each date as listed once.
    if (end - begin != first.daysTo(last) + 1)
        throw rtl::Exception(QStringLiteral("El calendario de días hábiles no cubre del %1 al %2: no se pueden contar los días")
                                 .arg(shown(first), shown(last)));
}

int WorkingCalendar::countAfter(QDate from, QDate to) const
{
    // Both searches use upper_bound, which leaves out from and includes to: Friday to the next
    // Monday gives 1 if Monday is a working day. A reversed span gives 0, not a negative count.
    const auto begin = std::upper_bound(m_workingDays.begin(), m_workingDays.end(), from);
    const auto end = std::upper_bound(m_workingDays.begin(), m_workingDays.end(), to);
    return int(std::max<qsizetype>(0, end - begin));
}

bool WorkingCalendar::isWorkingDay(QDate day) const
{
    return std::binary_search(m_workingDays.begin(), m_workingDays.end(), day);
}

CompanyCalendars::CompanyCalendars(Read read, QDate first, QDate last) : m_read(std::move(read)), m_first(first), m_last(last)
{
}

// The call is captured by reference, so it must outlive this object and the readers it hands out.
CompanyCalendars::CompanyCalendars(Call &call, int company, QDate first, QDate last)
    : CompanyCalendars([&call, company](int type, QDate from, QDate to) { return readCalendar(call, company, type, from, to); },
                       first, last)
{
}

CalendarReader CompanyCalendars::reader(int calendarType)
{
    // The reader keeps a pointer to this object, which must stay in place while the reader is
    // used. The first use loads the whole span, but only the days asked for are checked, so a gap
    // elsewhere does no harm.
    return [this, calendarType](QDate first, QDate last) {
        auto calendar = m_loaded.constFind(calendarType);
        if (calendar == m_loaded.cend())
            calendar = m_loaded.insert(calendarType, m_read(calendarType, m_first, m_last));
        calendar->requireCovers(first, last);
        return *calendar;
    };
}

QString DeadlineSituation::text() const
{
    switch (kind) {
    case NoLimit: return QStringLiteral("Sin plazo");
    case Met: return QStringLiteral("Cumplido");
    case MetLate: return QStringLiteral("Cumplido fuera de plazo (%1 días hábiles)").arg(days);
    case Overdue: return QStringLiteral("Vencido (%1 días hábiles)").arg(days);
    case DueToday: return QStringLiteral("Vence hoy");
    case DueSoon: return QStringLiteral("Vence en %1 días hábiles").arg(days);
    case InTime: return QStringLiteral("En plazo");
    }
    return {};
}

DeadlineSituation judgeDeadline(std::optional<QDate> limit, std::optional<QDate> fulfilled, QDate today,
                                const CalendarReader &readCalendar)
{
    using S = DeadlineSituation;
    // These three cases are settled by the dates alone and return before the calendar is read, so
    // they work even where it has no rows.
    if (!limit)
        return {S::NoLimit};
    if (fulfilled && *fulfilled <= *limit)
        return {S::Met};
    if (!fulfilled && today == *limit)
        return {S::DueToday};
    const QDate end = fulfilled ? *fulfilled : today;
    // The limit may lie before or after the other date, and the reader needs its span in ascending
    // order.
    const WorkingCalendar calendar = readCalendar(std::min(*limit, end), std::max(*limit, end));
    if (fulfilled)
        return {S::MetLate, std::max(1, calendar.countAfter(*limit, end))};
    if (today > *limit)
        // A day off right after the limit is already late: it counts as the first working day overdue.
        return {S::Overdue, std::max(1, calendar.countAfter(*limit, today))};
    // Today is left out and the limit counted. Five days left is still DueSoon, six is InTime;
    // zero is possible when only days off remain up to the limit.
    const int left = calendar.countAfter(today, *limit);
    return left <= kDeadlineWarningDays ? S{S::DueSoon, left} : S{S::InTime, left};
}

QString deadlineStatus(Call &call, int company, int calendarType, std::optional<QDate> limit,
                       std::optional<QDate> fulfilled, QDate today)
{
    return judgeDeadline(limit, fulfilled, today, [&](QDate first, QDate last) {
               return WorkingCalendar::load(call, company, calendarType, first, last);
           }).text();
}

} // namespace server
