/*
 * Checks date arithmetic by quantity and unit against a table of worked cases, then the refusal of
 * unknown units. Days, weeks, months and years are added or subtracted, with the unit letter in
 * either case. A month or year step that lands past the end of the target month stops at its last
 * day.
 */
#include "reports/SumaAFecha.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace reports;
using rtl::DateTime;

namespace {

TEST(SumaAFecha, UnitsAndMonthEnds)
{
    struct Case {
        int quantity;
        char unit;
        // Adds one day before the quantity is applied: 30 January becomes 31 January, and a month
        // later is 29 February 2024. Adding the day afterwards would give 1 March.
        bool oneDayFirst;
        DateTime date;
        DateTime expected;
    } const cases[] = {
        {3, 'D', false, DateTime::encode(2024, 2, 27, 10, 30), DateTime::encode(2024, 3, 1, 10, 30)},
        {-1, 'd', false, DateTime::encode(2024, 3, 1), DateTime::encode(2024, 2, 29)},
        {2, 'S', false, DateTime::encode(2024, 1, 1, 8), DateTime::encode(2024, 1, 15, 8)},
        {1, 'M', false, DateTime::encode(2100, 2, 28), DateTime::encode(2100, 3, 28)},
        {1, 'M', false, DateTime::encode(2100, 1, 31), DateTime::encode(2100, 2, 28)},
        {1, 'M', false, DateTime::encode(2023, 1, 31), DateTime::encode(2023, 2, 28)},
        {1, 'M', false, DateTime::encode(2024, 1, 31), DateTime::encode(2024, 2, 29)},
        {1, 'M', false, DateTime::encode(2000, 1, 30), DateTime::encode(2000, 2, 29)},
        {1, 'M', false, DateTime::encode(2024, 3, 31), DateTime::encode(2024, 4, 30)},
        {1, 'm', false, DateTime::encode(2024, 3, 31, 17), DateTime::encode(2024, 4, 30)},
        {-1, 'M', false, DateTime::encode(2024, 1, 15), DateTime::encode(2023, 12, 15)},
        {12, 'M', false, DateTime::encode(2024, 2, 29), DateTime::encode(2025, 2, 28)},
        {-25, 'M', false, DateTime::encode(2024, 1, 15), DateTime::encode(2021, 12, 15)},
        {1, 'A', false, DateTime::encode(2024, 2, 29), DateTime::encode(2025, 2, 28)},
        {4, 'y', false, DateTime::encode(2024, 2, 29), DateTime::encode(2028, 2, 29)},
        {1, 'M', true, DateTime::encode(2024, 1, 30), DateTime::encode(2024, 2, 29)},
        {0, 'D', true, DateTime::encode(2024, 12, 31), DateTime::encode(2025, 1, 1)},
    };
    // Worked examples: 2 S is 14 days, and -25 M from January 2024 goes back two years and one
    // month to December 2021. A step of days keeps the time, while 31 March 17:00 plus one month
    // gives 30 April at midnight.
    for (const auto &c : cases)
        EXPECT_EQ(SumaAFecha(c.quantity, QLatin1Char(c.unit), c.oneDayFirst, c.date).toDateTime(), c.expected.toDateTime())
            << c.quantity << c.unit << " from " << c.date.toDateTime().toString(Qt::ISODate).toStdString();
}

TEST(SumaAFecha, UnknownUnit)
{
    for (char unit : {'X', 'H', ' '}) {
        try {
            SumaAFecha(1, QLatin1Char(unit), false, DateTime::encode(2024, 1, 1));
            // Records the failure without leaving the loop, so the remaining units are still
            // tried.
            ADD_FAILURE() << unit;
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
        }
    }
}

} // namespace
