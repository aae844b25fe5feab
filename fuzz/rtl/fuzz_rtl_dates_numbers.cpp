// Any text, split at its first line break into a pattern and a value, through the date and
// number readers and formatters: each answers or refuses with the runtime's exception; a date
// that reads is one the platform can represent.
#include "../Tolerate.h"
#include "rtl/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString format = input.section(QLatin1Char('\n'), 0, 0);
    const QString text = input.section(QLatin1Char('\n'), 1);
    rtl::DateTime date;
    if (rtl::TryStrToDate(text, date, format) && !date.isValid())
        std::abort();
    if (rtl::TryStrToDate(text, date) && !date.isValid())
        std::abort();
    if (rtl::TryStrToDateTime(text, date) && !date.isValid())
        std::abort();
    tolerate([&] { rtl::StrToDate(text, format); });
    double number = 0;
    const bool isNumber = rtl::TryStrToFloat(text, number);
    qint64 integer = 0;
    rtl::TryStrToInt(text, integer);
    const double samples[] = {number, 1234.5, -0.005, 1e300, -1e-300, 0.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double value : samples) {
        tolerate([&] { rtl::FormatFloat(format, value); });
        tolerate([&] { rtl::FormatDateTime(format, rtl::DateTime(value)); });
    }
    if (isNumber)
        tolerate([&] { rtl::FloatToStr(number); });
    tolerate([&] { rtl::FormatDateTime(format, date); });
    return 0;
}
