#pragma once
// Number and date formatting and parsing with the original platform's pattern language.
#include "DateTime.h"

#include <QChar>
#include <QString>

namespace rtl {

// The process-wide format settings (the platform's FormatSettings globals).
struct FormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');

    static FormatSettings &global();
};

QString FormatDateTime(const QString &format, DateTime value);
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
