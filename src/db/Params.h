#pragma once
// Named, typed input parameters of a dataset's statement (":P_COD_EMPR" in the SQL).
#include "db/DbTypes.h"
#include "rtl/Variant.h"

#include <QList>
#include <QString>

namespace db {

class Param {
public:
    Param() = default;
    Param(const QString &name, FieldType type) : m_name(name), m_dataType(type) {}

    const QString &Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    FieldType DataType() const { return m_dataType; }
    void setDataType(FieldType type) { m_dataType = type; }

    const rtl::Variant &Value() const { return m_value; }
    void setValue(const rtl::Variant &value) { m_value = value; }
    bool IsNull() const { return m_value.isEmptyOrNull(); }
    void Clear() { m_value = rtl::Variant::null(); }

    // Typed setters also fix the parameter's type, as the platform does.
    QString AsString() const { return rtl::VarToStr(m_value); }
    void setAsString(const QString &value);
    qint64 AsInteger() const { return IsNull() ? 0 : m_value.toInt(); }
    void setAsInteger(qint64 value);
    void setAsSmallInt(int value);
    double AsFloat() const { return IsNull() ? 0.0 : m_value.toDouble(); }
    void setAsFloat(double value);
    rtl::DateTime AsDateTime() const { return IsNull() ? rtl::DateTime() : m_value.toDateTime(); }
    void setAsDateTime(rtl::DateTime value);
    void setAsBoolean(bool value);

    friend bool operator==(const Param &, const Param &) = default;

private:
    QString m_name;
    FieldType m_dataType = ftUnknown;
    rtl::Variant m_value = rtl::Variant::null();
};

class Params {
public:
    Param &CreateParam(FieldType type, const QString &name);
    // The parameter named name (letter case ignored); ParamByName raises "Parameter 'X' not found".
    Param *FindParam(const QString &name);
    const Param *FindParam(const QString &name) const;
    Param &ParamByName(const QString &name);
    const Param &ParamByName(const QString &name) const;

    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Param &operator[](int index) { return m_items[index]; }
    const Param &operator[](int index) const { return m_items[index]; }
    void Clear() { m_items.clear(); }
    void Remove(int index) { m_items.removeAt(index); }
    // Values (and types) of the parameters of source with the same names.
    void AssignValues(const Params &source);
    // Creates a parameter of unknown type for every ":NAME" of sql outside literals, quoted names
    // and comments that is not yet listed; with doCreate false only answers the names found.
    QStringList ParseSQL(const QString &sql, bool doCreate);

    friend bool operator==(const Params &, const Params &) = default;

private:
    QList<Param> m_items;
};

} // namespace db
