/*
 * Converts, compares and names the values a Variant can hold. Each conversion switches on type(),
 * which is the index of the alternative stored in m_value, and a kind it does not handle ends in
 * cannotConvert, which throws EVariantError. Because of that index, VarType, the alternatives of
 * m_value and the names in typeName must keep the same order. Conversions leave the stored value
 * unchanged.
 */
#include "Variant.h"

#include "Exception.h"
#include "Format.h"

#include <cmath>

namespace rtl {

// The list is copied once into a shared constant list; copies of the Variant then share it, and
// none can change it for the others.
Variant::Variant(const QList<Variant> &items) : m_value(std::make_shared<const QList<Variant>>(items)) {}

// The only way to a Null, since a default Variant is Empty.
Variant Variant::null()
{
    Variant v;
    v.m_value = NullTag{};
    return v;
}

QString Variant::typeName() const
{
    static const char *const names[] = {"Empty", "Null", "Boolean", "Int64", "Double",
                                        "UnicodeString", "Date", "Bytes", "Array"};
    return QString::fromLatin1(names[m_value.index()]);
}

// Declared noreturn, which is why the conversions can end with this call and no return value.
void Variant::cannotConvert(const char *target) const
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(typeName(), QString::fromLatin1(target)));
}

bool Variant::toBool() const
{
    switch (type()) {
    case VarType::Empty: return false;
    case VarType::Bool: return std::get<bool>(m_value);
    case VarType::Int: return std::get<qint64>(m_value) != 0;
    case VarType::Double: return std::get<double>(m_value) != 0.0;
    case VarType::String: {
        const QString s = std::get<QString>(m_value).trimmed();
        // The two words are tried first, then a number: "2" is true, "0" is false, and "abc" or an
        // empty text raises.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok) return d != 0.0;
        break;
    }
    default: break;
    }
    cannotConvert("Boolean");
}

qint64 Variant::toInt() const
{
    switch (type()) {
    case VarType::Empty: return 0;
    case VarType::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case VarType::Int: return std::get<qint64>(m_value);
    case VarType::Double: return std::llrint(std::get<double>(m_value)); // ties to even, as the platform rounds
    case VarType::DateTime: return std::llround(std::get<DateTime>(m_value).days());
    case VarType::String: {
        bool ok = false;
        const QString s = std::get<QString>(m_value).trimmed();
        // Whole numbers are read as such first, because a double cannot hold every 64-bit value
        // exactly. Only other texts go through double, with ties to even: "2.5" gives 2 and "3.5"
        // gives 4.
        const qint64 i = s.toLongLong(&ok);
        if (ok) return i;
        const double d = s.toDouble(&ok);
        if (ok) return std::llrint(d);
        break;
    }
    default: break;
    }
    cannotConvert("Int64");
}

double Variant::toDouble() const
{
    switch (type()) {
    case VarType::Empty: return 0.0;
    case VarType::Bool: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case VarType::Int: return double(std::get<qint64>(m_value));
    case VarType::Double: return std::get<double>(m_value);
    case VarType::DateTime: return std::get<DateTime>(m_value).days();
    case VarType::String: {
        double d = 0;
        if (TryStrToFloat(std::get<QString>(m_value).trimmed(), d)) return d;
        break;
    }
    default: break;
    }
    cannotConvert("Double");
}

QString Variant::toString() const
{
    switch (type()) {
    case VarType::Empty: return QString();
    case VarType::Bool: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int: return QString::number(std::get<qint64>(m_value));
    case VarType::Double: return FloatToStr(std::get<double>(m_value));
    case VarType::String: return std::get<QString>(m_value);
    case VarType::DateTime: return DateTimeToStr(std::get<DateTime>(m_value));
    // Bytes are taken as UTF-8, the encoding toBytes uses for a text. Null and Array have no text
    // form and raise.
    case VarType::Bytes: return QString::fromUtf8(std::get<QByteArray>(m_value));
    default: break;
    }
    cannotConvert("UnicodeString");
}

DateTime Variant::toDateTime() const
{
    switch (type()) {
    case VarType::Empty: return DateTime();
    case VarType::DateTime: return std::get<DateTime>(m_value);
    case VarType::Int: return DateTime::checked(double(std::get<qint64>(m_value)));
    case VarType::Double: return DateTime::checked(std::get<double>(m_value));
    case VarType::String: {
        DateTime d;
        if (TryStrToDateTime(std::get<QString>(m_value), d)) return d;
        break;
    }
    default: break;
    }
    cannotConvert("Date");
}

QByteArray Variant::toBytes() const
{
    switch (type()) {
    case VarType::Empty: return QByteArray();
    case VarType::Bytes: return std::get<QByteArray>(m_value);
    case VarType::String: return std::get<QString>(m_value).toUtf8();
    default: break;
    }
    cannotConvert("Bytes");
}

// The reference points into the shared list, so it must not outlive the last Variant that holds
// that list.
const QList<Variant> &Variant::toArray() const
{
    if (type() != VarType::Array) cannotConvert("Array");
    return *std::get<Array>(m_value);
}

bool operator==(const Variant &a, const Variant &b)
{
    // Arrays are compared item by item; comparing m_value would only tell whether both share one
    // list.
    if (a.type() == VarType::Array && b.type() == VarType::Array) return a.toArray() == b.toArray();
    // Int and Double compare by value, so 1 equals 1.0. Bool is not numeric here: true does not
    // equal -1. Other values of different kinds are unequal, and two Nulls are equal.
    if (a.isNumeric() && b.isNumeric()) return a.toDouble() == b.toDouble();
    return a.m_value == b.m_value;
}

QString VarToStr(const Variant &value)
{
    // Null is caught here because toString would raise for it. An array still raises.
    return value.isNull() ? QString() : value.toString();
}

Variant VarArrayOf(const QList<Variant> &items)
{
    return Variant(items);
}

} // namespace rtl
