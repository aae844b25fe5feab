/*
 * Holds a statement's parameters in a list searched by name without regard to letter case.
 * ParseSQL can fill the list from the statement; the typed setters or AssignValues then supply
 * types and values.
 */
#include "db/Params.h"

#include "rtl/Exception.h"
#include "rtl/SqlTokenizer.h"

namespace db {

void Param::setAsString(const QString &value)
{
    m_dataType = ftString;
    m_value = value;
}

void Param::setAsInteger(qint64 value)
{
    m_dataType = ftInteger;
    m_value = value;
}

void Param::setAsSmallInt(int value)
{
    m_dataType = ftSmallint;
    m_value = value;
}

void Param::setAsFloat(double value)
{
    m_dataType = ftFloat;
    m_value = value;
}

void Param::setAsDateTime(rtl::DateTime value)
{
    m_dataType = ftDateTime;
    m_value = value;
}

void Param::setAsBoolean(bool value)
{
    m_dataType = ftBoolean;
    m_value = value;
}

Param &Params::CreateParam(FieldType type, const QString &name)
{
    m_items.append(Param(name, type));
    // The reference points into the list, so adding or removing parameters can invalidate it.
    return m_items.last();
}

Param *Params::FindParam(const QString &name)
{
    for (Param &param : m_items) {
        if (param.Name().compare(name, Qt::CaseInsensitive) == 0) return &param;
    }
    return nullptr;
}

const Param *Params::FindParam(const QString &name) const
{
    // The other overload changes nothing itself, so the cast merely shares its search.
    return const_cast<Params *>(this)->FindParam(name);
}

Param &Params::ParamByName(const QString &name)
{
    if (Param *param = FindParam(name)) return *param;
    throw rtl::EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Param &Params::ParamByName(const QString &name) const
{
    return const_cast<Params *>(this)->ParamByName(name);
}

void Params::AssignValues(const Params &source)
{
    for (Param &param : m_items) {
        // Parameters that source does not have keep their type and value, and none are added.
        if (const Param *other = source.FindParam(param.Name())) {
            param.setDataType(other->DataType());
            param.setValue(other->Value());
        }
    }
}

QStringList Params::ParseSQL(const QString &sql, bool doCreate)
{
    QStringList names;
    const rtl::SqlTokens tokens(sql);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != rtl::SqlTokenKind::Parameter) continue;
        // Drops the leading colon of the token.
        const QString name = tokens.text(i).mid(1).toString();
        // Every occurrence is listed, in statement order, but a parameter is created once: ":A +
        // :a" answers A and a and adds only A.
        names.append(name);
        if (doCreate && !FindParam(name)) CreateParam(ftUnknown, name);
    }
    return names;
}

} // namespace db
