/*
 * Checks the conversions between dates or numbers and text, driven by format patterns. Most tests
 * walk a table and name the failing row in the message. The separators and the default date order
 * come from one global settings object, so the test that changes it must put it back for the
 * others.
 */
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct DateCase {
    const char *format;
    DateTime value;
    const char *expected;
};

const DateTime kSample = DateTime::encode(2024, 3, 5, 14, 7, 9, 45);
// Day zero of DateTime is 30/12/1899, so this value is nothing but a time of day and can serve as
// a duration.
const DateTime kDuration = DateTime::encode(1899, 12, 30, 0, 1, 5, 230); // 1 min 5.23 s

TEST(FormatDateTime, Patterns)
{
    // Letter case in a pattern does not matter, and m means month unless it follows an hour. An
    // am/pm mark turns hh to the 12-hour clock, 14 to 02. The pattern c leaves the time out at
    // midnight. Quoted text is copied as it is, which keeps the d in 'de' from being read as a
    // day.
    const DateCase cases[] = {
        {"dd/mm/yyyy", kSample, "05/03/2024"},
        {"dd/MM/yyyy", kSample, "05/03/2024"},
        {"d/m/yy", kSample, "5/3/24"},
        {"YY", kSample, "24"},
        {"yyyy", kSample, "2024"},
        {"yyyy/mm/dd", kSample, "2024/03/05"},
        {"hh:mm", kSample, "14:07"},       // m right after an hour is minutes
        {"hh:nn:ss.zzz", kSample, "14:07:09.045"},
        {"h\"h\":nn\"m\":ss\"s\"", kDuration, "0h:01m:05s"},
        {"n", kDuration, "1"},
        {"s", kDuration, "5"},
        {"z", kDuration, "230"},
        {"hh:nn am/pm", kSample, "02:07 pm"},
        {"c", kSample, "05/03/2024 14:07:09"},
        {"c", DateTime::encode(2024, 3, 5), "05/03/2024"},
        {"dddd d 'de' mmmm", kSample, "martes 5 de marzo"},
        {"dd/mm/yyyy", DateTime(), "30/12/1899"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
}

struct NumberCase {
    const char *format;
    double value;
    const char *expected;
};

TEST(FormatFloat, Patterns)
{
    // A # prints nothing for a missing digit, so 0.5 gives .5 and 0 gives empty text, while 0
    // pads. Rounding goes by the decimal digits: 1.005 gives 1.01 although the stored double is
    // slightly less. The sign and the section are settled after rounding: -0.001 prints 0.00
    // without a minus, and 0.001 takes the third section, the one for zero.
    const NumberCase cases[] = {
        {"#,###.##", 1234567.891, "1,234,567.89"},
        {"#,###.##", 1234, "1,234"},
        {"#,###.##", 0.5, ".5"},
        {"#,###.##", 0, ""},
        {"#,###.##", -1234.5, "-1,234.5"},
        {"#,###", 16384000, "16,384,000"},
        {"#,###", 999.5, "1,000"},
        {"#,#", 1234, "1,234"},
        {"0", 7, "7"},
        {"0", 2.5, "3"}, // half away from zero
        {"0", -2.5, "-3"},
        {"0", 0, "0"},
        {"000", 3, "003"},
        {"000", 1234, "1234"},
        {"0.00", 1.005, "1.01"},
        {"0.00", -0.001, "0.00"},
        {"#,##0.00;(#,##0.00);cero", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00);cero", 0.001, "cero"},
        {"'N.' 000", 42, "N. 042"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0", 1e20, "100000000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(StrToDate, ReadsWithTheGivenOrder)
{
    // An empty format means the order from the settings, day first here. An invalid QDate marks a
    // text that must be refused, such as 31 February, trailing characters or a year above 9999.
    struct Case {
        const char *text;
        const char *format;
        QDate expected; // invalid: refused
    } const cases[] = {
        {"05/03/2024", "", QDate(2024, 3, 5)},
        {" 5/3/2024 ", "dd/mm/yyyy", QDate(2024, 3, 5)},
        {"2024/03/05", "yyyy/mm/dd", QDate(2024, 3, 5)},
        {"03/05/2024", "mm/dd/yyyy", QDate(2024, 3, 5)},
        {"05-03-2024", "dd-mm-yyyy", QDate(2024, 3, 5)},
        {"31/02/2024", "", QDate()},
        {"05/03/2024x", "", QDate()},
        {"hoy", "", QDate()},
        {"", "", QDate()},
        {"31/12/9999", "", QDate(9999, 12, 31)},
        {"01/01/10000", "", QDate()},
        {"05/03/202400000", "", QDate()},
    };
    for (const auto &c : cases) {
        DateTime value;
        const bool ok = TryStrToDate(QString::fromUtf8(c.text), value, QString::fromUtf8(c.format));
        EXPECT_EQ(ok, c.expected.isValid()) << c.text;
        // The value is compared after a success only; a refusal is judged by the return value
        // alone.
        if (ok) {
            EXPECT_EQ(value.toDate(), c.expected) << c.text;
        }
    }
    EXPECT_THROW(StrToDate(QStringLiteral("x")), EConvertError);
}

TEST(StrToDate, TwoDigitYearsFallInTheWindow)
{
    // The years are worked out from today so that the test does not age. In 2024, "24" must read
    // as 2024, while 1964 written as "64" is too far back and must read as 2064. The padding keeps
    // a year such as 2005 as "05".
    const int year = QDate::currentDate().year();
    EXPECT_EQ(StrToDate(QStringLiteral("1/1/%1").arg(year % 100, 2, 10, QLatin1Char('0'))).toDate().year(), year);
    const int past = year - 60;
    EXPECT_EQ(StrToDate(QStringLiteral("1/1/%1").arg(past % 100, 2, 10, QLatin1Char('0'))).toDate().year(), past + 100);
}

TEST(StrToDateTime, DateTimeAndTimeOnly)
{
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024 14:07:09")), DateTime::encode(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024 2:07 pm")), DateTime::encode(2024, 3, 5, 14, 7));
    EXPECT_EQ(StrToDateTime(QStringLiteral("05/03/2024")), DateTime::encode(2024, 3, 5));
    // A time without a date falls on day zero, the same day kDuration uses.
    EXPECT_EQ(StrToDateTime(QStringLiteral("12:30")), DateTime::encode(1899, 12, 30, 12, 30));
    EXPECT_THROW(StrToDateTime(QStringLiteral("05/03/2024 25:00")), EConvertError);
}

TEST(FormatSettings, SeparatorsComeFromTheSettings)
{
    FormatSettings &fs = FormatSettings::global();
    // A copy, while fs is a reference to the shared settings. The checks below use EXPECT, which
    // goes on after a failure, so the restoring line is still reached.
    const FormatSettings saved = fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    fs.DateSeparator = QLatin1Char('-');
    // In a pattern the comma and the point are fixed marks for thousands and decimals; the
    // settings decide what is printed for them. The slash in a date works the same way.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,###.##"), 1234.5), QStringLiteral("1.234,5"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), kSample), QStringLiteral("05-03-2024"));
    fs = saved;
}

} // namespace
