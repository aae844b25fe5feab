/*
 * Formats a double by a pattern of up to three sections for positive, negative and zero values.
 * FormatFloat picks a section, scanSection counts its placeholders, toDecimal rounds the value to
 * the decimals they allow, and NumberFormatter walks the section again to merge digits with
 * literal text. A section with an exponent marker goes to formatScientific instead. Sections are
 * views into the caller's pattern, which must outlive them, and the scan and the output pass must
 * agree on what counts as a placeholder.
 */
#include "Format.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace rtl {

namespace {

// One section of a number format, as scanned before formatting.
struct NumberSection {
    QStringView text;
    int digitCount = 0;      // '0' and '#' placeholders
    // Holds -1 only while scanning; a section without a point ends with it equal to digitCount.
    // "#,##0.00" gives digitCount 6, decimalIndex 4, firstZero 3 and lastZero 6.
    int decimalIndex = -1;   // placeholders before the decimal point
    // INT_MAX stands for "no zero seen", so the test against the integer placeholders fails and no
    // digit is forced.
    int firstZero = INT_MAX; // placeholder index of the first '0'
    int lastZero = 0;        // placeholder index after the last '0'
    bool thousands = false;
    int exponentAt = -1;     // offset of "E+"/"E-" in the text, -1 when fixed-point
};

// Returns the index just after the closing quote, or the text's size when there is none. The
// character at i must be the opening quote.
int skipQuoted(QStringView text, int i)
{
    const int close = text.indexOf(text.at(i), i + 1);
    return close < 0 ? int(text.size()) : close + 1;
}

QList<QStringView> splitSections(QStringView format)
{
    // A semicolon inside quotes does not split. The list holds at least one section, even an empty
    // one, so callers may read index 0.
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
        // Zeros after the exponent marker set the exponent's width and must not be counted as
        // mantissa placeholders.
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
            // Without a sign after it, the letter is ordinary text.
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
    // 1.005 is stored slightly below 1.005, but at 15 digits it reads 1.00500000000000, so two
    // decimals give 1.01.
    const QString e = QString::number(magnitude, 'e', 14); // d.dddddddddddddde±x
    const int ePos = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    // The value reads as 0.digits times ten to this exponent: 1.005 has 1, and 0.05 has digits "5"
    // and -1.
    d.exponent = e.mid(ePos + 1).toInt() + 1;
    // Counts the digits that survive rounding. With two decimals, 0.006 has exponent -2 and keeps
    // 0 digits, yet its 6 still rounds up to 0.01; 0.0006 gives -1 and can only be zero.
    const int keep = d.exponent + decimals;
    if (keep < 0) return {};
    if (keep < d.digits.size()) {
        const bool roundUp = d.digits.at(keep) >= QLatin1Char('5');
        d.digits.truncate(keep);
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && d.digits.at(i) == QLatin1Char('9')) d.digits[i--] = QLatin1Char('0');
            // A carry that runs through all the nines needs a new leading digit: 9.99 with one
            // decimal goes from "99" to "00" to "100", and the exponent from 1 to 2, which is 10.
            if (i < 0) { d.digits.prepend(QLatin1Char('1')); ++d.exponent; }
            else d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
        }
    }
    while (d.digits.endsWith(QLatin1Char('0'))) d.digits.chop(1);
    // Empty digits are how callers recognise a value that rounded to zero, such as 0.004 with two
    // decimals.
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
        // Integer placeholders from the first '0' up to the point must print: "0##" forces three
        // digits, "##0" one.
        const int forcedIntegers = section.firstZero < integers ? integers - section.firstZero : 0;
        // toDecimal drops trailing zeros, so 100 arrives as "1" with exponent 3 and is filled back
        // to "100".
        m_integer = value.exponent > 0 ? value.digits.left(value.exponent).leftJustified(value.exponent, QLatin1Char('0'))
                                       : QString();
        m_integer = m_integer.rightJustified(forcedIntegers, QLatin1Char('0'));
        // A negative exponent stands for zeros after the point: digits "5" with -1 become "05".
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
                // An unclosed quote at the very end has end - 1 equal to i; the first test stops
                // it from being taken as its own closing quote.
                const bool closed = end - 1 > i && text.at(end - 1) == c;
                m_out += text.mid(i + 1, end - i - 1 - (closed ? 1 : 0));
                i = end;
            } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
                putPlaceholder(placeholder++);
                ++i;
            } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                // Both marks print nothing here; putPlaceholder writes the separators with the
                // digits, so 5 in "#.##" gives "5" without a stray point.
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
            // The first placeholder also writes the digits the pattern has no room for: 1234 in
            // "0.0" prints 1, 2 and 3 here, then 4 in its own place.
            if (index == 0)
                for (int p = int(m_integer.size()) - 1; p > position; --p) putIntegerDigit(p);
            // Forced zeros are already in m_integer, so a position beyond it belongs to a '#' and
            // stays blank.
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
        // Positions count from the units, so 1234567 gets separators after positions 6 and 3,
        // giving 1,234,567; the units digit gets none.
        if (m_section.thousands && position > 0 && position % 3 == 0) m_out += m_thousandSeparator;
    }

    // Held by reference, so the section must outlive the formatter.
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
    // Only placeholders after the point set the decimals; the mantissa has one digit before it.
    // With "0.00E+00", 1234.5 becomes "1.23E+03".
    const int decimals = std::max(0, section.digitCount - section.decimalIndex);
    QString mantissa = QString::number(std::fabs(value), 'e', decimals);
    const int ePos = mantissa.indexOf(QLatin1Char('e'));
    const int exponent = mantissa.mid(ePos + 1).toInt();
    mantissa.truncate(ePos);
    mantissa.replace(QLatin1Char('.'), FormatSettings::global().DecimalSeparator);
    const bool plusSign = text.at(at + 1) == QLatin1Char('+');
    QString out = value < 0 ? QStringLiteral("-") : QString();
    out += mantissa + text.at(at);
    // A negative exponent shows its sign with either marker; "E-" merely leaves the plus off, as
    // in "1.23E03".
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
        // A missing or empty section falls back to the first one.
        return index < sections.size() && !sections.at(index).isEmpty() ? index : 0;
    };
    int used = value < 0 ? sectionAt(1) : 0;
    NumberSection section = scanSection(sections.at(used));
    if (section.exponentAt >= 0) return formatScientific(section, value);
    Decimal decimal = toDecimal(std::fabs(value), section.digitCount - section.decimalIndex);
    // Zero is judged after rounding, so 0.004 in a two-decimal pattern uses the third section when
    // there is one.
    if (decimal.digits.isEmpty() && sections.size() > 2) {
        used = sectionAt(2);
        section = scanSection(sections.at(used));
        if (section.exponentAt >= 0) return formatScientific(section, 0.0);
        decimal = toDecimal(0.0, 0);
    }
    // A negative section supplies its own sign: -5 in "0;(0)" gives "(5)". The minus is added only
    // when the first section serves, and not for a value rounded to zero, so -0.4 in "0" gives
    // "0".
    const bool minus = value < 0 && used == 0 && !decimal.digits.isEmpty();
    return NumberFormatter(section, decimal, minus).format();
}

} // namespace rtl
