/*
 * Moves a date by days, weeks, months or years, using calendar arithmetic for the last two.
 */
#include "SumaAFecha.h"

#include "rtl/Exception.h"

namespace reports {

namespace {

rtl::DateTime addMonths(rtl::DateTime date, int months)
{
    const QDate d = date.toDate();
    int year = d.year();
    int month = d.month() + months;
    int day = d.day();
    while (month > 12) { month -= 12; ++year; }
    while (month < 1) { month += 12; --year; }
    // 31 January plus one month reaches month 2 with day 31, which becomes 28, or 29 in a leap
    // year.
    if (month == 2 && day > 28) day = QDate::isLeapYear(year) ? 29 : 28;
    else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31) day = 30;
    const QDate result(year, month, day);
    if (!result.isValid()) throw rtl::EConvertError(QStringLiteral("Invalid argument to date encode"));
    return rtl::DateTime::fromDate(result);
}

} // namespace

rtl::DateTime SumaAFecha(int quantity, QChar unit, bool addOneDayFirst, rtl::DateTime date)
{
    // The order matters for months: 31 January plus one month gives 1 March with the extra day,
    // but the end of February without it.
    if (addOneDayFirst) date = date.addDays(1);
    switch (unit.toUpper().unicode()) {
    case 'D': return date.addDays(quantity);
    case 'S': return date.addDays(7.0 * quantity);
    case 'M': return addMonths(date, quantity);
    case 'A':
    case 'Y': return addMonths(date, 12 * quantity);
    }
    throw rtl::Exception(QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
}

} // namespace reports
