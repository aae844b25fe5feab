#pragma once
// Where a declaration stands against one deadline (a limit date, met by a fulfilment date),
// counted in the working days of the company's calendar.
#include "Call.h"

#include <QDate>
#include <QList>
#include <optional>

namespace server {

// Working days within the period up to this many before the limit count as "due soon".
constexpr int kDeadlineWarningDays = 5;

// The working days of one calendar over a span of days it covers completely.
class WorkingCalendar {
public:
    explicit WorkingCalendar(QList<QDate> workingDays);

    // Reads the calendar through the call's client connection, so only the call's companies
    // are seen; a span the calendar does not cover day by day is a clear error.
    static WorkingCalendar load(Call &call, int company, int calendarType, QDate first, QDate last);

    // Working days after from, up to and including to.
    int countAfter(QDate from, QDate to) const;

private:
    QList<QDate> m_workingDays;
};

// The status text of a deadline on the given day; the calendar is read only when a count is needed.
QString deadlineStatus(Call &call, int company, int calendarType, std::optional<QDate> limit,
                       std::optional<QDate> fulfilled, QDate today);

} // namespace server
