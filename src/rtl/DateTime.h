#pragma once
// A point in time as the original platform keeps it: days since 30/12/1899, the fraction
// being the time of day. The zero value is that day at midnight.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace rtl {

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_days(days) {}

    static DateTime fromDate(const QDate &date);
    static DateTime fromDateTime(const QDateTime &dateTime);
    static DateTime fromTime(const QTime &time);
    static DateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int msec = 0);
    static DateTime now();
    static DateTime today();

    constexpr double days() const { return m_days; }
    constexpr bool isZero() const { return m_days == 0.0; }
    // Inside what the platform represents, 01/01/0001 to 31/12/9999 (NaN and infinities are not).
    constexpr bool isValid() const { return m_days > -693594.0 && m_days < 2958466.0; }
    // The day count as a date and time; raises EConvertError outside that range.
    static DateTime checked(double days);
    // These raise EConvertError for a value that is not valid.
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    DateTime datePart() const;
    DateTime timePart() const;

    DateTime addDays(double days) const { return DateTime(m_days + days); }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.m_days <=> b.m_days; }

private:
    double m_days = 0.0;
};

} // namespace rtl
