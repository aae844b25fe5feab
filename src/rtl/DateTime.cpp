/*
 * Converts between Qt dates and times and a double holding signed days from 30/12/1899. The whole
 * part gives the day and the size of the fraction gives the time, whatever the sign, so values are
 * split by truncation. Building from Qt values does not test the range; toDate and toTime do,
 * through checked, when converting back.
 */
#include "DateTime.h"

#include "Exception.h"

#include <cmath>

namespace rtl {

namespace {
// Constant-initialised, so that dates built during static initialisation are right too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019); // 30/12/1899
constexpr double kMsecPerDay = 86400000.0;
}

DateTime DateTime::checked(double days)
{
    const DateTime value(days);
    if (!value.isValid())
        throw EConvertError(QStringLiteral("Fecha fuera del rango admitido (01/01/0001 a 31/12/9999): %1")
                                .arg(QString::number(days, 'g', 17)));
    return value;
}

DateTime DateTime::fromDate(const QDate &date)
{
    // daysTo gives 0 for an invalid date, which therefore becomes the epoch itself.
    return DateTime(double(kEpoch.daysTo(date)));
}

DateTime DateTime::fromTime(const QTime &time)
{
    return DateTime(time.msecsSinceStartOfDay() / kMsecPerDay);
}

DateTime DateTime::fromDateTime(const QDateTime &dateTime)
{
    // Before the epoch the platform counts the fraction away from zero: -1.25 is 29/12/1899 06:00.
    const double day = double(kEpoch.daysTo(dateTime.date()));
    const double time = fromTime(dateTime.time()).days();
    return DateTime(day < 0 ? day - time : day + time);
}

DateTime DateTime::encode(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec)));
}

DateTime DateTime::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::today()
{
    return fromDate(QDate::currentDate());
}

QDate DateTime::toDate() const
{
    // Truncation goes towards zero: -1.25 gives day -1, 29/12/1899, where a floor would give -2.
    return kEpoch.addDays(qint64(std::trunc(checked(m_days).m_days)));
}

QTime DateTime::toTime() const
{
    checked(m_days);
    const double fraction = std::fabs(m_days - std::trunc(m_days));
    const qint64 msec = std::llround(fraction * kMsecPerDay);
    // Rounding can reach 86400000, one past the last millisecond of a day; the cap keeps
    // 23:59:59.999 instead of an invalid time.
    return QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(msec, qint64(kMsecPerDay) - 1)));
}

QDateTime DateTime::toDateTime() const
{
    return QDateTime(toDate(), toTime());
}

DateTime DateTime::datePart() const
{
    return DateTime(std::trunc(m_days));
}

DateTime DateTime::timePart() const
{
    return DateTime(std::fabs(m_days - std::trunc(m_days)));
}

} // namespace rtl
