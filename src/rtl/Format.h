#pragma once
// Number and date formatting and parsing with the original platform's pattern language.
#include "DateTime.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace rtl {

// The process-wide format settings (the platform's FormatSettings globals).
struct FormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    // Two-digit years fall within this many years before today.
    int TwoDigitYearCenturyWindow = 50;
    // Month and day names of the "mmm", "dddd", ... specifiers.
    QLocale Locale = QLocale(QLocale::Spanish, QLocale::Spain);

    static FormatSettings &global();
};

// Date/time patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh n nn s ss z zzz, t tt, c, am/pm a/p ampm, / :, 'quoted' "quoted".
QString FormatDateTime(const QString &format, DateTime value);
// Number patterns: 0 # . , E+ E-, 'quoted', up to three sections positive;negative;zero.
// Rounds half away from zero on the value's 15 significant digits.
QString FormatFloat(const QString &format, double value);
QString FloatToStr(double value);
QString DateToStr(DateTime value);
QString DateTimeToStr(DateTime value);

// Parsing. The Try forms answer false instead of raising EConvertError.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloat(const QString &text);
bool TryStrToInt(const QString &text, qint64 &value);
qint64 StrToInt(const QString &text);
bool TryStrToDate(const QString &text, DateTime &value, const QString &format = QString());
DateTime StrToDate(const QString &text, const QString &format = QString());
bool TryStrToDateTime(const QString &text, DateTime &value);
DateTime StrToDateTime(const QString &text);

} // namespace rtl
