/*
 * Fixes the conversion rules of Variant and the day-count arithmetic of DateTime. Dates are
 * doubles counted from 30/12/1899, so the tests cover the zero day, negative counts, both ends of
 * the valid range and values outside it. The out-of-range cases run through a parameterised
 * fixture that tries each value along every conversion used here.
 */
#include "rtl/Exception.h"
#include "rtl/Variant.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rtl;

namespace {

TEST(Variant, EmptyAndNullDiffer)
{
    const Variant empty;
    const Variant null = Variant::null();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isEmpty());
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(null == Variant::null());
    // Empty converts to nothing; Null refuses, as on the platform.
    EXPECT_EQ(empty.toInt(), 0);
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_THROW(null.toInt(), EVariantError);
    EXPECT_THROW(null.toString(), EVariantError);
    EXPECT_EQ(VarToStr(null), QString());
}

TEST(Variant, Conversions)
{
    EXPECT_EQ(Variant(QStringLiteral(" 42 ")).toInt(), 42);
    EXPECT_EQ(Variant(2.5).toInt(), 2); // ties to even
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    // True is -1, as in OLE Automation variants, so code that compares the number with 1 would
    // miss it.
    EXPECT_EQ(Variant(true).toInt(), -1);
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral("1.5")).toDouble(), 1.5);
    EXPECT_EQ(Variant(qint64(7)).toString(), QStringLiteral("7"));
    EXPECT_EQ(Variant(0.1).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Variant(DateTime::encode(2024, 3, 5)).toString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(Variant(QStringLiteral("05/03/2024")).toDateTime(), DateTime::encode(2024, 3, 5));
    EXPECT_TRUE(Variant(QStringLiteral("true")).toBool());
    EXPECT_THROW(Variant(QStringLiteral("abc")).toInt(), EVariantError);
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_EQ(VarArrayOf({1, QStringLiteral("a")}).toArray().size(), 2);
}

TEST(DateTime, ZeroAndFractions)
{
    EXPECT_EQ(DateTime().toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(DateTime::encode(1900, 1, 1).days(), 2.0);
    EXPECT_EQ(DateTime(2.25).toTime(), QTime(6, 0));
    // The whole part counts days back, but the fraction is still a time forward within that day:
    // -1.25 is 29/12 at 06:00, where plain subtraction would give 28/12 at 18:00.
    EXPECT_EQ(DateTime(-1.25).toDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateTime, RangeEndsAreValid)
{
    EXPECT_EQ(DateTime::checked(DateTime::encode(1, 1, 1).days()).toDate(), QDate(1, 1, 1));
    EXPECT_EQ(DateTime::checked(DateTime::encode(9999, 12, 31, 23, 59, 59, 999).days()).toDateTime(),
              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
}

// Day counts the platform cannot represent: refused with a message, never cast.
class DateTimeOutOfRange : public testing::TestWithParam<double> {};

TEST_P(DateTimeOutOfRange, IsRefusedWithAClearMessage)
{
    const double days = GetParam();
    EXPECT_FALSE(DateTime(days).isValid());
    try {
        // Constructing a DateTime from a bad count does not throw; checked and the conversions do.
        // An exception of another type is not caught here and fails the test.
        DateTime::checked(days);
        FAIL() << "accepted " << days;
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Fecha fuera del rango admitido"))) << e.what();
    }
    EXPECT_THROW(DateTime(days).toDate(), EConvertError);
    EXPECT_THROW(DateTime(days).toTime(), EConvertError);
    EXPECT_THROW(Variant(days).toDateTime(), EConvertError);
}

// NaN compares false with every bound, so a check written only as "below the minimum or above the
// maximum" would let it through. The last two values are the first whole days past each end of the
// range.
INSTANTIATE_TEST_SUITE_P(Values, DateTimeOutOfRange,
                         testing::Values(std::nan(""), HUGE_VAL, -HUGE_VAL, 5.2e81, -5.2e81,
                                         DateTime::encode(9999, 12, 31).days() + 1.0,
                                         DateTime::encode(1, 1, 1).days() - 1.0));

} // namespace
