/*
 * Converts between date texts, loosely typed values and the types of database fields. coerce() is
 * the entry for a value bound for a field: it settles empties first, then converts by type, and
 * for date texts tries the user's format before ISO. The two parseIso overloads share one
 * template, so UTF-16 text and raw bytes are read by the same rules, which accept what isoText()
 * writes. The parsers report failure by returning false; coerce() throws instead.
 */
#include "Values.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"


namespace server {

QString isoText(rtl::DateTime value)
{
    // Built by hand: QDateTime's local-time handling costs more than the whole conversion.
    const QDate date = value.toDate();
    const QTime time = value.toTime();
    QString text = QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
    // Midnight is written as the date alone, so a DateTime at 00:00 and a plain date give the same
    // text.
    if (time == QTime(0, 0))
        return text;
    text += QString::asprintf(" %02d:%02d:%02d", time.hour(), time.minute(), time.second());
    if (time.msec())
        text += QString::asprintf(".%03d", time.msec());
    return text;
}

namespace {

char16_t unit(QChar c) { return c.unicode(); }
// The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
char16_t unit(char c) { return uchar(c); }

// Reads count digits at text[pos]; false when they are not all there.
template <typename Text>
bool digits(Text text, qsizetype pos, int count, int &value)
{
    if (pos + count > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = unit(text[pos + i]);
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// Yields NUL past the end, so the parser can test the next character without checking the length
// each time.
template <typename Text>
char16_t at(Text text, qsizetype pos) { return pos < text.size() ? unit(text[pos]) : u'\0'; }

// yyyy-mm-dd[( |T)hh:nn[:ss[.fraction]]][zone]: read by hand, as every date column of every row
// passes here.
template <typename Text>
bool parseIsoText(Text text, rtl::DateTime &value)
{
    int year, month, day, hour = 0, minute = 0, second = 0, msec = 0;
    if (!digits(text, 0, 4, year) || at(text, 4) != u'-' || !digits(text, 5, 2, month) || at(text, 7) != u'-'
        || !digits(text, 8, 2, day))
        return false;
    qsizetype pos = 10;
    if (at(text, pos) == u' ' || at(text, pos) == u'T') {
        if (!digits(text, pos + 1, 2, hour) || at(text, pos + 3) != u':' || !digits(text, pos + 4, 2, minute))
            return false;
        pos += 6;
        if (at(text, pos) == u':') {
            if (!digits(text, pos + 1, 2, second))
                return false;
            pos += 3;
            if (at(text, pos) == u'.') {
                // Each digit weighs a tenth of the one before: ".25" gives 2*100 + 5*10 = 250 ms.
                // From the fourth digit on the scale is 0, so finer fractions are cut off, not
                // rounded.
                int scale = 100;
                for (++pos; at(text, pos) >= u'0' && at(text, pos) <= u'9'; ++pos, scale /= 10)
                    msec += (at(text, pos) - u'0') * scale;
            }
        }
    }
    // A zone may follow but is neither read nor applied: "2024-05-01T10:00+02:00" gives 10:00.
    // Other trailing text is refused.
    if (pos < text.size() && at(text, pos) != u'+' && at(text, pos) != u'-' && at(text, pos) != u'Z')
        return false;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return false;
    const double whole = rtl::DateTime::fromDate(date).days();
    const double fraction = rtl::DateTime::fromTime(time).days();
    // Before day zero the time counts away from zero: day -2 at 06:00 is -2.25, where adding would
    // give -1.75, a time on day -1.
    value = rtl::DateTime(whole < 0 ? whole - fraction : whole + fraction);
    return true;
}

} // namespace

bool parseIso(const QString &text, rtl::DateTime &value) { return parseIsoText(QStringView(text).trimmed(), value); }
bool parseIso(QByteArrayView text, rtl::DateTime &value) { return parseIsoText(text.trimmed(), value); }

bool parseUserDate(const QString &text, const QString &format, rtl::DateTime &value)
{
    const QString trimmed = text.trimmed();
    // The first blank separates date from time, so a format with a blank inside the date cannot
    // match.
    const int blank = int(trimmed.indexOf(QLatin1Char(' ')));
    rtl::DateTime date;
    if (!rtl::TryStrToDate(blank < 0 ? trimmed : trimmed.left(blank), date, format))
        return false;
    if (blank < 0) {
        value = date;
        return true;
    }
    const QTime time = QTime::fromString(trimmed.mid(blank + 1).trimmed(), QStringLiteral("H:mm:ss"));
    const QTime shortTime = QTime::fromString(trimmed.mid(blank + 1).trimmed(), QStringLiteral("H:mm"));
    if (!time.isValid() && !shortTime.isValid())
        return false;
    value = rtl::DateTime(date.days() + rtl::DateTime::fromTime(time.isValid() ? time : shortTime).days());
    return true;
}

rtl::Variant coerce(const rtl::Variant &value, rpc::FieldType type, const QString &dateFormat)
{
    using rpc::FieldType;
    // Comes before the switch, so empties become null for string fields too.
    if (value.isEmptyOrNull())
        return rtl::Variant::null();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return value.type() == rtl::VarType::String ? value : rtl::Variant(value.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: return value.toInt();
    case FieldType::Float: return value.toDouble();
    case FieldType::Boolean: return value.toBool();
    case FieldType::Blob: return value.toBytes();
    case FieldType::DateTime: {
        if (value.type() != rtl::VarType::String)
            return rtl::DateTime::checked(value.toDateTime().days());
        rtl::DateTime dt;
        // The order matters where a text fits both forms: the user's format wins, and ISO is only
        // the fallback.
        if (parseUserDate(value.toString(), dateFormat, dt) || parseIso(value.toString(), dt))
            return rtl::DateTime::checked(dt.days());
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
    }
    }
    // Reached by a field type without a case above, whose value passes through unconverted.
    return value;
}

} // namespace server
