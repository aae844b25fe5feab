/*
 * Turns numbers and dates into text, and text into numbers, using the shared settings object. The
 * Try parsers trim the text and report success as a bool; their StrTo partners raise EConvertError
 * when that is false. Settings are read on each call, so a changed separator or date pattern shows
 * in the next conversion.
 */
#include "Format.h"

#include "Exception.h"

namespace rtl {

FormatSettings &FormatSettings::global()
{
    static FormatSettings settings;
    return settings;
}

QString FloatToStr(double value)
{
    QString s = QString::number(value, 'g', 15);
    // Qt writes 1e20 as "1e+20"; the result here is "1E20", while 1e-7 keeps its sign as "1E-07".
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
    // "$1F" is read as hexadecimal 31; a failed parse leaves 0 in value.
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
