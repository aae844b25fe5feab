#pragma once
// The platform's variant: one value of any of the kinds that travel between datasets, server
// calls and reports. Empty (never assigned) and Null (a database null) are distinct.
#include "DateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

namespace rtl {

enum class VarType { Empty, Null, Bool, Int, Double, String, DateTime, Bytes, Array };

class Variant {
public:
    Variant() = default;
    Variant(bool value) : m_value(value) {}
    Variant(int value) : m_value(qint64(value)) {}
    Variant(qint64 value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(const QString &value) : m_value(value) {}
    Variant(const char *value) : m_value(QString::fromUtf8(value)) {}
    Variant(DateTime value) : m_value(value) {}
    Variant(const QByteArray &value) : m_value(value) {}
    Variant(const QList<Variant> &items);

    static Variant null();

    VarType type() const { return VarType(m_value.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    bool isArray() const { return type() == VarType::Array; }
    bool isNumeric() const { return type() == VarType::Int || type() == VarType::Double; }

    // Conversions as the platform makes them; a value that cannot be converted raises
    // EVariantError. Empty converts to 0, "" or false; Null raises, as on the platform.
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    QString toString() const;
    DateTime toDateTime() const;
    QByteArray toBytes() const;
    const QList<Variant> &toArray() const;

    QString typeName() const;

    friend bool operator==(const Variant &a, const Variant &b);

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    using Array = std::shared_ptr<const QList<Variant>>;
    std::variant<std::monostate, NullTag, bool, qint64, double, QString, DateTime, QByteArray, Array>
        m_value;

    [[noreturn]] void cannotConvert(const char *target) const;
};

using VariantList = QList<Variant>;

// VarToStr: Null and Empty give an empty text, everything else its text form.
QString VarToStr(const Variant &value);
inline bool VarIsNull(const Variant &value) { return value.isNull(); }
inline bool VarIsEmpty(const Variant &value) { return value.isEmpty(); }
inline bool VarIsArray(const Variant &value) { return value.isArray(); }
Variant VarArrayOf(const QList<Variant> &items);

} // namespace rtl
