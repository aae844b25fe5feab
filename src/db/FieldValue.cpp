/*
 * Brings values of many kinds into the one stored form of a field type. ConvertValue picks the
 * target with StorageType, sends strings through the same parsers ParseText uses, and leaves other
 * kinds to the variant's own conversions. ParseText only parses: the range check, the cut to size
 * and the split of date from time happen in ConvertValue.
 */
#include "db/FieldValue.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

[[noreturn]] void invalid(const QString &text, const char *what)
{
    throw rtl::EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

const char *typeWord(FieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return "integer value";
    case ftFloat:
    case ftCurrency: return "floating point value";
    case ftBoolean: return "boolean value";
    case ftDate: return "date";
    case ftTime: return "time";
    default: return "date and time";
    }
}

// A type without limits of its own here, such as ftLargeint, keeps the full 64-bit range and so
// passes with any value.
void checkRange(FieldType type, qint64 value, const QString &fieldName)
{
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    if (type == ftSmallint) {
        low = -32768;
        high = 32767;
    } else if (type == ftInteger) {
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
    }
    if (value < low || value > high) {
        throw rtl::EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(value).arg(fieldName).arg(low).arg(high));
    }
}

bool parseBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    // An empty text is a prefix of "True" and would be read as true, so it is refused first. After
    // that any leading part counts: "t" and "TR" give true, "fal" gives false, "yes" is refused.
    if (t.isEmpty()) return false;
    if (QStringLiteral("True").startsWith(t, Qt::CaseInsensitive)) {
        value = true;
        return true;
    }
    if (QStringLiteral("False").startsWith(t, Qt::CaseInsensitive)) {
        value = false;
        return true;
    }
    return false;
}

// A date typed as digits only ("15032024" for dd/mm/yyyy) gets the short date format's
// separators back; any other text is returned as it is.
QString withDateSeparators(const QString &text)
{
    const QString format = rtl::FormatSettings::global().ShortDateFormat;
    QString letters = format;
    letters.removeIf([](QChar c) { return !c.isLetter(); });
    const QString trimmed = text.trimmed();
    // The digit count must equal the format's letter count, which also keeps the digit index below
    // in range. With dd/mm/yyyy, eight digits are rewritten, while "150324" has six and goes back
    // unchanged.
    if (trimmed.size() != letters.size() || !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); }))
        return text;
    QString dated;
    int digit = 0;
    // Each letter of the format takes the next digit and every other character is copied, so
    // "15032024" becomes "15/03/2024".
    for (const QChar c : format) dated += c.isLetter() ? trimmed.at(digit++) : c;
    return dated;
}

rtl::DateTime parseDateTime(FieldType type, const QString &text)
{
    rtl::DateTime value;
    // A time keeps its text, since digits alone would otherwise be taken for a date.
    const QString dated = type == ftTime ? text : withDateSeparators(text);
    const bool ok = type == ftDate ? rtl::TryStrToDate(dated, value) : rtl::TryStrToDateTime(dated, value);
    // The message quotes the text as typed, not the form with separators put in.
    if (!ok) invalid(text, typeWord(type));
    return value;
}

rtl::Variant parseTyped(FieldType type, const QString &text)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: {
        qint64 value = 0;
        if (!rtl::TryStrToInt(text.trimmed(), value)) invalid(text, typeWord(type));
        return value;
    }
    case ftFloat:
    case ftCurrency: {
        double value = 0;
        if (!rtl::TryStrToFloat(text, value)) invalid(text, typeWord(type));
        return value;
    }
    case ftBoolean: {
        bool value = false;
        if (!parseBoolean(text, value)) invalid(text, typeWord(type));
        return value;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: return parseDateTime(type, text);
    case ftBlob:
    case ftBytes: return text.toUtf8();
    default: return text;
    }
}

// Variant conversions of the runtime, reported as conversion errors.
template <typename F>
auto converted(F convert) -> decltype(convert())
{
    try {
        return convert();
    } catch (const rtl::EVariantError &error) {
        // Only EVariantError is translated; any other exception passes through unchanged.
        throw rtl::EConvertError(error.message());
    }
}

// Drops the half a date or time field does not hold, so that a date given with a time of day is
// stored as the date alone.
rtl::DateTime onlyPart(FieldType type, rtl::DateTime value)
{
    if (type == ftDate) return value.datePart();
    if (type == ftTime) return value.timePart();
    return value;
}

} // namespace

rtl::VarType StorageType(FieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return rtl::VarType::Int;
    case ftFloat:
    case ftCurrency: return rtl::VarType::Double;
    case ftBoolean: return rtl::VarType::Bool;
    case ftDate:
    case ftTime:
    case ftDateTime: return rtl::VarType::DateTime;
    case ftBlob:
    case ftBytes: return rtl::VarType::Bytes;
    default: return rtl::VarType::String;
    }
}

rtl::Variant ConvertValue(FieldType type, int size, const rtl::Variant &value, const QString &fieldName)
{
    // Empty and Null leave here, so the branches below work on real values only.
    if (value.isEmptyOrNull()) return rtl::Variant::null();
    const rtl::VarType target = StorageType(type);
    switch (target) {
    case rtl::VarType::String: {
        QString text = value.type() == rtl::VarType::String ? value.toString() : converted([&] { return value.toString(); });
        // Size 0 means no limit, and memos are exempt whatever their size says. With size 3,
        // "ABCD" is stored as "ABC" without an error.
        if (size > 0 && type != ftMemo && type != ftWideMemo && text.size() > size) text.truncate(size);
        return text;
    }
    case rtl::VarType::Int: {
        qint64 number = 0;
        if (value.type() == rtl::VarType::String) number = parseTyped(type, value.toString()).toInt();
        else if (value.type() == rtl::VarType::Double) {
            // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
            // gives 4.
            const double real = std::nearbyint(value.toDouble());
            // The limit lies just under the largest qint64, so the cast below cannot overflow. The
            // test is written negated because a NaN fails every comparison and must be refused
            // too.
            if (!(std::fabs(real) < 9.2e18)) invalid(rtl::FloatToStr(value.toDouble()), typeWord(type));
            number = qint64(real);
        }
        else number = converted([&] { return value.toInt(); });
        // The check sees the rounded number: for ftSmallint 32767.4 is accepted as 32767, while
        // 32767.5 becomes 32768 and raises.
        checkRange(type, number, fieldName);
        return number;
    }
    case rtl::VarType::Double:
        if (value.type() == rtl::VarType::String) return parseTyped(type, value.toString());
        return converted([&] { return value.toDouble(); });
    case rtl::VarType::Bool:
        if (value.type() == rtl::VarType::String) return parseTyped(type, value.toString());
        return converted([&] { return value.toBool(); });
    case rtl::VarType::DateTime:
        if (value.type() == rtl::VarType::String) return onlyPart(type, parseDateTime(type, value.toString()));
        return onlyPart(type, converted([&] { return value.toDateTime(); }));
    default:
        return converted([&] { return value.toBytes(); });
    }
}

rtl::Variant ParseText(FieldType type, const QString &text)
{
    // Only a text of length zero becomes Null; blanks go on to the parser, which refuses them for
    // a boolean.
    if (text.isEmpty() && !IsTextType(type)) return rtl::Variant::null();
    return parseTyped(type, text);
}

} // namespace db
