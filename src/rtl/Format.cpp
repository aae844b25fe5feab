#include "Format.h"

#include "Exception.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace rtl {

FormatSettings &FormatSettings::global()
{
    static FormatSettings settings;
    return settings;
}

namespace {

QString padNumber(qint64 number, int digits)
{
    return QString::number(number).rightJustified(digits, QLatin1Char('0'));
}

// Counts how many times the current character repeats (same letter case), consuming them.
int takeRun(const QString &format, int &i)
{
    const QChar starter = format.at(i);
    int count = 1;
    while (i + count < format.size() && format.at(i + count) == starter)
        ++count;
    i += count;
    return count;
}

bool startsWithCi(const QString &format, int i, QLatin1String what)
{
    return QStringView(format).mid(i).startsWith(what, Qt::CaseInsensitive);
}

// An hour token uses the 12-hour clock when an am/pm marker follows before the next hour token.
bool usesTwelveHourClock(const QString &format, int from)
{
    bool quoted = false;
    for (int i = from; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            return false;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            return startsWithCi(format, i, QLatin1String("am/pm")) || startsWithCi(format, i, QLatin1String("a/p"))
                || startsWithCi(format, i, QLatin1String("ampm"));
        }
    }
    return false;
}

class DateTimeFormatter {
public:
    explicit DateTimeFormatter(DateTime value) : m_date(value.toDate()), m_time(value.toTime()) {}

    void append(const QString &format, int level = 0)
    {
        if (level > 1) return; // a settings format naming itself must not recurse forever
        QChar lastToken = QLatin1Char(' ');
        int i = 0;
        while (i < format.size()) {
            const QChar starter = format.at(i);
            QChar token = starter.toUpper();
            if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
                lastToken = token;
            }
            const int start = i;
            switch (token.unicode()) {
            case 'Y': {
                const int count = takeRun(format, i);
                m_out += count <= 2 ? padNumber(m_date.year() % 100, 2) : padNumber(m_date.year(), 4);
                break;
            }
            case 'M': {
                const int count = takeRun(format, i);
                if (count <= 2) m_out += padNumber(m_date.month(), count);
                else m_out += FormatSettings::global().Locale.monthName(m_date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            }
            case 'D': {
                const int count = takeRun(format, i);
                if (count <= 2) m_out += padNumber(m_date.day(), count);
                else if (count <= 4) m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                else if (count == 5) append(FormatSettings::global().ShortDateFormat, level + 1);
                else append(FormatSettings::global().LongDateFormat, level + 1);
                break;
            }
            case 'H': {
                const int count = takeRun(format, i);
                int hour = m_time.hour();
                if (usesTwelveHourClock(format, i)) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
                m_out += padNumber(hour, std::min(count, 2));
                break;
            }
            case 'N': m_out += padNumber(m_time.minute(), std::min(takeRun(format, i), 2)); break;
            case 'S': m_out += padNumber(m_time.second(), std::min(takeRun(format, i), 2)); break;
            case 'Z': m_out += padNumber(m_time.msec(), std::min(takeRun(format, i), 3)); break;
            case 'T':
                append(takeRun(format, i) == 1 ? FormatSettings::global().ShortTimeFormat
                                               : FormatSettings::global().LongTimeFormat, level + 1);
                break;
            case 'C':
                takeRun(format, i);
                append(FormatSettings::global().ShortDateFormat, level + 1);
                if (m_time.msecsSinceStartOfDay() >= 1000) {
                    m_out += QLatin1Char(' ');
                    append(FormatSettings::global().LongTimeFormat, level + 1);
                }
                break;
            case 'A': appendAmPm(format, i); break;
            case '/': m_out += FormatSettings::global().DateSeparator; ++i; break;
            case ':': m_out += FormatSettings::global().TimeSeparator; ++i; break;
            case '\'':
            case '"': {
                const int close = format.indexOf(starter, start + 1);
                const int end = close < 0 ? format.size() : close;
                m_out += format.mid(start + 1, end - start - 1);
                i = close < 0 ? end : end + 1;
                break;
            }
            default: m_out += starter; ++i; break;
            }
        }
    }

    QString result() const { return m_out; }

private:
    void appendAmPm(const QString &format, int &i)
    {
        const bool pm = m_time.hour() >= 12;
        if (startsWithCi(format, i, QLatin1String("am/pm"))) {
            const QString marker = format.mid(pm ? i + 3 : i, 2);
            m_out += marker;
            i += 5;
        } else if (startsWithCi(format, i, QLatin1String("a/p"))) {
            m_out += format.at(pm ? i + 2 : i);
            i += 3;
        } else if (startsWithCi(format, i, QLatin1String("ampm"))) {
            m_out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 4;
        } else if (startsWithCi(format, i, QLatin1String("aaaa"))) {
            m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), QLocale::LongFormat);
            i += 4;
        } else if (startsWithCi(format, i, QLatin1String("aaa"))) {
            m_out += FormatSettings::global().Locale.dayName(m_date.dayOfWeek(), QLocale::ShortFormat);
            i += 3;
        } else {
            m_out += format.at(i++);
        }
    }

    QDate m_date;
    QTime m_time;
    QString m_out;
};

} // namespace

QString FormatDateTime(const QString &format, DateTime value)
{
    DateTimeFormatter formatter(value);
    formatter.append(format.isEmpty() ? QStringLiteral("c") : format);
    return formatter.result();
}

namespace {

// One section of a number format, as scanned before formatting.
struct NumberSection {
    QStringView text;
    int digitCount = 0;      // '0' and '#' placeholders
    int decimalIndex = -1;   // placeholders before the decimal point
    int firstZero = INT_MAX; // placeholder index of the first '0'
    int lastZero = 0;        // placeholder index after the last '0'
    bool thousands = false;
    int exponentAt = -1;     // offset of "E+"/"E-" in the text, -1 when fixed-point
};

int skipQuoted(QStringView text, int i)
{
    const int close = text.indexOf(text.at(i), i + 1);
    return close < 0 ? int(text.size()) : close + 1;
}

QList<QStringView> splitSections(QStringView format)
{
    QList<QStringView> sections;
    int start = 0;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(format, i);
        } else if (c == QLatin1Char(';')) {
            sections.append(format.mid(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    sections.append(format.mid(start));
    return sections;
}

NumberSection scanSection(QStringView text)
{
    NumberSection s;
    s.text = text;
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(text, i);
            continue;
        }
        if (s.exponentAt >= 0) { ++i; continue; }
        switch (c.unicode()) {
        case '#': ++s.digitCount; break;
        case '0':
            s.firstZero = std::min(s.firstZero, s.digitCount);
            s.lastZero = ++s.digitCount;
            break;
        case '.': if (s.decimalIndex < 0) s.decimalIndex = s.digitCount; break;
        case ',': s.thousands = true; break;
        case 'e':
        case 'E':
            if (i + 1 < text.size() && (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-')))
                s.exponentAt = i;
            break;
        }
        ++i;
    }
    if (s.decimalIndex < 0) s.decimalIndex = s.digitCount;
    return s;
}

// The value's decimal digits rounded half away from zero, taken from its 15 significant digits
// so that 1.005 formats as the 1.005 the user typed.
struct Decimal {
    QString digits; // no leading zeros; empty for zero
    int exponent = 0; // digits before the decimal point (may be negative or zero)
};

Decimal toDecimal(double magnitude, int decimals)
{
    Decimal d;
    if (magnitude == 0) return d;
    const QString e = QString::number(magnitude, 'e', 14); // d.dddddddddddddde±x
    const int ePos = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    d.exponent = e.mid(ePos + 1).toInt() + 1;
    const int keep = d.exponent + decimals;
    if (keep < 0) return {};
    if (keep < d.digits.size()) {
        const bool roundUp = d.digits.at(keep) >= QLatin1Char('5');
        d.digits.truncate(keep);
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && d.digits.at(i) == QLatin1Char('9')) d.digits[i--] = QLatin1Char('0');
            if (i < 0) { d.digits.prepend(QLatin1Char('1')); ++d.exponent; }
            else d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
        }
    }
    while (d.digits.endsWith(QLatin1Char('0'))) d.digits.chop(1);
    if (d.digits.isEmpty()) d.exponent = 0;
    return d;
}

class NumberFormatter {
public:
    NumberFormatter(const NumberSection &section, const Decimal &value, bool minus)
        : m_section(section), m_minus(minus)
    {
        const auto &fs = FormatSettings::global();
        m_decimalSeparator = fs.DecimalSeparator;
        m_thousandSeparator = fs.ThousandSeparator;
        const int integers = section.decimalIndex;
        const int forcedIntegers = section.firstZero < integers ? integers - section.firstZero : 0;
        m_integer = value.exponent > 0 ? value.digits.left(value.exponent).leftJustified(value.exponent, QLatin1Char('0'))
                                       : QString();
        m_integer = m_integer.rightJustified(forcedIntegers, QLatin1Char('0'));
        m_fraction = value.exponent >= 0 ? value.digits.mid(value.exponent)
                                         : QString(-value.exponent, QLatin1Char('0')) + value.digits;
        const int forcedDecimals = std::max(0, section.lastZero - integers);
        m_fraction = m_fraction.leftJustified(forcedDecimals, QLatin1Char('0'));
    }

    QString format()
    {
        if (m_minus) m_out += QLatin1Char('-');
        const QStringView text = m_section.text;
        int placeholder = 0;
        for (int i = 0; i < text.size();) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const int end = skipQuoted(text, i);
                const bool closed = end - 1 > i && text.at(end - 1) == c;
                m_out += text.mid(i + 1, end - i - 1 - (closed ? 1 : 0));
                i = end;
            } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
                putPlaceholder(placeholder++);
                ++i;
            } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                ++i;
            } else {
                m_out += c;
                ++i;
            }
        }
        return m_out;
    }

private:
    void putPlaceholder(int index)
    {
        const int integers = m_section.decimalIndex;
        if (index < integers) {
            const int position = integers - 1 - index; // 0 = units
            if (index == 0)
                for (int p = int(m_integer.size()) - 1; p > position; --p) putIntegerDigit(p);
            if (position < m_integer.size()) putIntegerDigit(position);
            return;
        }
        const int decimal = index - integers;
        if (decimal < m_fraction.size()) {
            if (decimal == 0) m_out += m_decimalSeparator;
            m_out += m_fraction.at(decimal);
        }
    }

    void putIntegerDigit(int position)
    {
        m_out += m_integer.at(m_integer.size() - 1 - position);
        if (m_section.thousands && position > 0 && position % 3 == 0) m_out += m_thousandSeparator;
    }

    const NumberSection &m_section;
    bool m_minus;
    QChar m_decimalSeparator;
    QChar m_thousandSeparator;
    QString m_integer;
    QString m_fraction;
    QString m_out;
};

QString formatScientific(const NumberSection &section, double value)
{
    // Mantissa with as many significant digits as placeholders, exponent as written after E±.
    const QStringView text = section.text;
    const int at = section.exponentAt;
    int expDigits = 0;
    for (int i = at + 2; i < text.size() && text.at(i) == QLatin1Char('0'); ++i) ++expDigits;
    const int decimals = std::max(0, section.digitCount - section.decimalIndex);
    QString mantissa = QString::number(std::fabs(value), 'e', decimals);
    const int ePos = mantissa.indexOf(QLatin1Char('e'));
    const int exponent = mantissa.mid(ePos + 1).toInt();
    mantissa.truncate(ePos);
    mantissa.replace(QLatin1Char('.'), FormatSettings::global().DecimalSeparator);
    const bool plusSign = text.at(at + 1) == QLatin1Char('+');
    QString out = value < 0 ? QStringLiteral("-") : QString();
    out += mantissa + text.at(at);
    if (exponent < 0) out += QLatin1Char('-');
    else if (plusSign) out += QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(std::max(1, expDigits), QLatin1Char('0'));
    return out;
}

} // namespace

QString FormatFloat(const QString &format, double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty()) return FloatToStr(value);
    const QList<QStringView> sections = splitSections(format);
    auto sectionAt = [&](int index) {
        return index < sections.size() && !sections.at(index).isEmpty() ? index : 0;
    };
    int used = value < 0 ? sectionAt(1) : 0;
    NumberSection section = scanSection(sections.at(used));
    if (section.exponentAt >= 0) return formatScientific(section, value);
    Decimal decimal = toDecimal(std::fabs(value), section.digitCount - section.decimalIndex);
    if (decimal.digits.isEmpty() && sections.size() > 2) {
        used = sectionAt(2);
        section = scanSection(sections.at(used));
        if (section.exponentAt >= 0) return formatScientific(section, 0.0);
        decimal = toDecimal(0.0, 0);
    }
    const bool minus = value < 0 && used == 0 && !decimal.digits.isEmpty();
    return NumberFormatter(section, decimal, minus).format();
}

namespace {

enum class DateOrder { DMY, MDY, YMD };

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
    const int save = pos;
    if (scanChar(text, pos, sep)) {
        skipBlanks(text, pos);
        if (scanNumber(text, pos, n[2], digits[2])) count = 3;
        else pos = save;
    }
    int y = QDate::currentDate().year(), m = 0, d = 0, yDigits = 4;
    switch (orderOf(format)) {
    case DateOrder::DMY: d = n[0]; m = n[1]; if (count == 3) { y = n[2]; yDigits = digits[2]; } break;
    case DateOrder::MDY: m = n[0]; d = n[1]; if (count == 3) { y = n[2]; yDigits = digits[2]; } break;
    case DateOrder::YMD:
        if (count == 3) { y = n[0]; yDigits = digits[0]; m = n[1]; d = n[2]; }
        else { m = n[0]; d = n[1]; }
        break;
    }
    date = QDate(expandYear(y, yDigits), m, d);
    return date.isValid() && y > 0;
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
        if (h == 0 || h > 12) return false;
        h = (h == 12 ? 0 : h) + (am ? 0 : 12);
        pos += rest.startsWith(am ? QLatin1String("am") : QLatin1String("pm"), Qt::CaseInsensitive) ? 2 : 1;
    }
    time = QTime(h, m, s, ms);
    return time.isValid();
}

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

QString FloatToStr(double value)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1String("e+"), QLatin1String("E")).replace(QLatin1String("e-"), QLatin1String("E-"));
    return s.replace(QLatin1Char('.'), FormatSettings::global().DecimalSeparator);
}

QString DateToStr(DateTime value)
{
    return FormatDateTime(FormatSettings::global().ShortDateFormat, value);
}

QString DateTimeToStr(DateTime value)
{
    const auto &fs = FormatSettings::global();
    if (value.timePart().isZero()) return DateToStr(value);
    return FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, value);
}

bool TryStrToFloat(const QString &text, double &value)
{
    QString s = text.trimmed();
    s.replace(FormatSettings::global().DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    value = s.toDouble(&ok);
    return ok;
}

double StrToFloat(const QString &text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

bool TryStrToInt(const QString &text, qint64 &value)
{
    bool ok = false;
    const QString s = text.trimmed();
    value = s.startsWith(QLatin1Char('$')) ? s.mid(1).toLongLong(&ok, 16) : s.toLongLong(&ok, 10);
    return ok;
}

qint64 StrToInt(const QString &text)
{
    qint64 value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace rtl
