#pragma once
// Where a declaration stands against one deadline (a limit date, met by a fulfilment date),
// counted in the working days of the company's calendar.
#include "Call.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace server {

// Working days within the period up to this many before the limit count as "due soon".
constexpr int kDeadlineWarningDays = 5;

class WorkingCalendar;
// The calendar of the deadline over a span of days, read only when a count needs it.
using CalendarReader = std::function<WorkingCalendar(QDate first, QDate last)>;

// The days one calendar has rows for, and which of them are working days.
class WorkingCalendar {
public:
    WorkingCalendar(QList<QDate> days, QList<QDate> workingDays);

    // Reads the calendar through the call's client connection, so only the call's companies
    // are seen; a span the calendar does not cover day by day is a clear error.
    static WorkingCalendar load(Call &call, int company, int calendarType, QDate first, QDate last);
    // The rows the calendar has over the span, through the server's own connection, for the
    // server's tasks that have no session; a span used is checked with requireCovers.
    static WorkingCalendar readInternal(Database &db, int company, int calendarType, QDate first, QDate last);

    // A missing day would silently shorten every count across it: a span with one is a clear error.
    void requireCovers(QDate first, QDate last) const;
    // Working days after from, up to and including to.
    int countAfter(QDate from, QDate to) const;
    bool isWorkingDay(QDate day) const;

private:
    QList<QDate> m_days;
    QList<QDate> m_workingDays;
};

// The calendars of one company, each read once over a span of days, for judging many deadlines.
class CompanyCalendars {
public:
    // The rows of a calendar type over the span, as read reads them.
    using Read = std::function<WorkingCalendar(int calendarType, QDate first, QDate last)>;

    CompanyCalendars(Read read, QDate first, QDate last);
    // Through the call's client connection.
    CompanyCalendars(Call &call, int company, QDate first, QDate last);

    // Reads the calendar type on first use; a span outside what it covers is the calendar's error.
    CalendarReader reader(int calendarType);

private:
    Read m_read;
    QDate m_first;
    QDate m_last;
    QHash<int, WorkingCalendar> m_loaded;
};

// Where a deadline stands on a day, and the working days late, overdue or left.
struct DeadlineSituation {
    enum Kind { NoLimit, Met, MetLate, Overdue, DueToday, DueSoon, InTime };
    Kind kind = NoLimit;
    int days = 0;

    QString text() const;
};

DeadlineSituation judgeDeadline(std::optional<QDate> limit, std::optional<QDate> fulfilled, QDate today,
                                const CalendarReader &calendar);

// The status text of a deadline on the given day; the calendar is read only when a count is needed.
QString deadlineStatus(Call &call, int company, int calendarType, std::optional<QDate> limit,
                       std::optional<QDate> fulfilled, QDate today);

} // namespace server
