#include "Values.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QRegularExpression>

namespace server {

QString isoText(rtl::DateTime value)
{
    // Built by hand: QDateTime's local-time handling costs more than the whole conversion.
    const QDate date = value.toDate();
    const QTime time = value.toTime();
    QString text = QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
    if (time == QTime(0, 0))
        return text;
    text += QString::asprintf(" %02d:%02d:%02d", time.hour(), time.minute(), time.second());
    if (time.msec())
        text += QString::asprintf(".%03d", time.msec());
    return text;
}

bool parseIso(const QString &text, rtl::DateTime &value)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,6}))?)?)?(?:[+-]\d{2}(?::?\d{2})?|Z)?$)"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int msec = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!date.isValid() || !time.isValid())
        return false;
    const double day = rtl::DateTime::fromDate(date).days();
    const double fraction = rtl::DateTime::fromTime(time).days();
    value = rtl::DateTime(day < 0 ? day - fraction : day + fraction);
    return true;
}

bool parseUserDate(const QString &text, const QString &format, rtl::DateTime &value)
{
    const QString trimmed = text.trimmed();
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
            return value.toDateTime();
        rtl::DateTime dt;
        if (parseUserDate(value.toString(), dateFormat, dt) || parseIso(value.toString(), dt))
            return dt;
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
    }
    }
    return value;
}

} // namespace server
