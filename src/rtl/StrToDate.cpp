/*
 * Reads typed dates and times into DateTime values. The scan helpers share one position in the
 * text: each moves it past what it has read, so they must run in text order, date before time.
 * scanDate takes its field order and separator from a format, scanTime takes its separators from
 * the global FormatSettings. The Try functions also demand that nothing but blanks is left, and
 * write the result only on success; StrToDate and StrToDateTime call them and turn a failure into
 * EConvertError.
 */
#include "Format.h"

#include "Exception.h"

namespace rtl {

namespace {

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y of the format, in either case, settles the whole order: "yyyy-mm-dd" gives
// YMD. A format with none of them counts as DMY.
DateOrder orderOf(const QString &format)
{
    for (const QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'd': return DateOrder::DMY;
        case 'm': return DateOrder::MDY;
        case 'y': return DateOrder::YMD;
        }
    }
    return DateOrder::DMY;
}

// A '/' in the format stands for the configured DateSeparator, so it ends the search; another
// character that is no letter or quote is the separator itself, as '-' in "yyyy-mm-dd".
QChar separatorOf(const QString &format)
{
    for (const QChar c : format) {
        if (c == QLatin1Char('/')) break;
        if (!c.isLetter() && c != QLatin1Char('\'') && c != QLatin1Char('"')) return c;
    }
    return FormatSettings::global().DateSeparator;
}

// Reads an unsigned number at pos; digits tells how many were read.
bool scanNumber(QStringView text, int &pos, int &value, int &digits)
{
    digits = 0;
    value = 0;
    // Nine digits at most keep value within an int. A tenth digit stays unread, and the caller
    // then fails on it where it expects a separator or the end.
    while (pos < text.size() && text.at(pos).isDigit() && digits < 9) {
        value = value * 10 + text.at(pos).digitValue();
        ++pos;
        ++digits;
    }
    return digits > 0;
}

void skipBlanks(QStringView text, int &pos)
{
    while (pos < text.size() && text.at(pos) == QLatin1Char(' ')) ++pos;
}

bool scanChar(QStringView text, int &pos, QChar c)
{
    skipBlanks(text, pos);
    if (pos < text.size() && text.at(pos) == c) {
        ++pos;
        return true;
    }
    return false;
}

// Places a year of one or two digits in the hundred years that start window years before the
// current one. With current year 2025 and window 50, base is 1975: 80 becomes 1980, while 30 gives
// 1930, which is below base, and so becomes 2030.
int expandYear(int year, int digits)
{
    if (digits > 2) return year;
    const int window = FormatSettings::global().TwoDigitYearCenturyWindow;
    const int base = QDate::currentDate().year() - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
}

bool scanDate(QStringView text, int &pos, const QString &format, QDate &date)
{
    const QChar sep = separatorOf(format);
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    skipBlanks(text, pos);
    if (!scanNumber(text, pos, n[0], digits[0])) return false;
    count = 1;
    if (!scanChar(text, pos, sep)) return false;
    skipBlanks(text, pos);
    if (!scanNumber(text, pos, n[1], digits[1])) return false;
    count = 2;
    // The third number is optional. When a separator has no number after it, pos goes back in
    // front of that separator, which is then left for the caller to reject.
    const int save = pos;
    if (scanChar(text, pos, sep)) {
        skipBlanks(text, pos);
        if (scanNumber(text, pos, n[2], digits[2])) count = 3;
        else pos = save;
    }
    // A date of two numbers gets the current year; yDigits of 4 makes expandYear leave it alone.
    int y = QDate::currentDate().year(), m = 0, d = 0, yDigits = 4;
    switch (orderOf(format)) {
    case DateOrder::DMY: d = n[0]; m = n[1]; if (count == 3) { y = n[2]; yDigits = digits[2]; } break;
    case DateOrder::MDY: m = n[0]; d = n[1]; if (count == 3) { y = n[2]; yDigits = digits[2]; } break;
    // Two numbers under YMD are month and day, so the first number is the year only when all three
    // are there.
    case DateOrder::YMD:
        if (count == 3) { y = n[0]; yDigits = digits[0]; m = n[1]; d = n[2]; }
        else { m = n[0]; d = n[1]; }
        break;
    }
    date = QDate(expandYear(y, yDigits), m, d);
    return date.isValid() && y > 0 && date.year() <= 9999; // what a DateTime can hold
}

bool scanTime(QStringView text, int &pos, QTime &time)
{
    const QChar sep = FormatSettings::global().TimeSeparator;
    int h = 0, m = 0, s = 0, ms = 0, digits = 0;
    skipBlanks(text, pos);
    if (!scanNumber(text, pos, h, digits)) return false;
    if (scanChar(text, pos, sep)) {
        if (!scanNumber(text, pos, m, digits)) return false;
        if (scanChar(text, pos, sep)) {
            if (!scanNumber(text, pos, s, digits)) return false;
            if (scanChar(text, pos, FormatSettings::global().DecimalSeparator)) {
                if (!scanNumber(text, pos, ms, digits) || digits > 3) return false;
            }
        }
    }
    skipBlanks(text, pos);
    const QStringView rest = text.mid(pos);
    const bool am = rest.startsWith(QLatin1Char('a'), Qt::CaseInsensitive);
    if (am || rest.startsWith(QLatin1Char('p'), Qt::CaseInsensitive)) {
        // A twelve-hour clock has no hour 0 or 13. Hour 12 counts as 0 before the half day is
        // added: 12 am gives 0, 12 pm gives 12, 3 pm gives 15.
        if (h == 0 || h > 12) return false;
        h = (h == 12 ? 0 : h) + (am ? 0 : 12);
        pos += rest.startsWith(am ? QLatin1String("am") : QLatin1String("pm"), Qt::CaseInsensitive) ? 2 : 1;
    }
    time = QTime(h, m, s, ms);
    return time.isValid();
}

// pos is a copy here, so asking does not move the caller's position.
bool atEnd(QStringView text, int pos)
{
    skipBlanks(text, pos);
    return pos >= text.size();
}

} // namespace

bool TryStrToDate(const QString &text, DateTime &value, const QString &format)
{
    QDate date;
    int pos = 0;
    const QString &fmt = format.isEmpty() ? FormatSettings::global().ShortDateFormat : format;
    if (!scanDate(text, pos, fmt, date) || !atEnd(text, pos)) return false;
    value = DateTime::fromDate(date);
    return true;
}

DateTime StrToDate(const QString &text, const QString &format)
{
    DateTime value;
    if (!TryStrToDate(text, value, format))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}

bool TryStrToDateTime(const QString &text, DateTime &value)
{
    QDate date;
    QTime time(0, 0);
    int pos = 0;
    if (scanDate(text, pos, FormatSettings::global().ShortDateFormat, date)) {
        if (!atEnd(text, pos) && !scanTime(text, pos, time)) return false;
    } else {
        // A failed date scan may have moved pos, so the text is read again from its start as a
        // time alone. It falls on 1899-12-30, day zero of the platform's date count.
        pos = 0;
        date = QDate(1899, 12, 30);
        if (!scanTime(text, pos, time)) return false;
    }
    if (!atEnd(text, pos)) return false;
    value = DateTime::fromDateTime(QDateTime(date, time));
    return true;
}

DateTime StrToDateTime(const QString &text)
{
    DateTime value;
    if (!TryStrToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

} // namespace rtl
