/*
 * Turns column definitions into field objects and keeps the definitions in the order they were
 * added. Searches run from the front and ignore letter case, so of two definitions with one name
 * the first is found.
 */
#include "db/FieldDefs.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace db {

Field *FieldDef::CreateField(DataSet *dataSet, QObject *owner) const
{
    Field *field = dataSet->CreateField(Name, DataType, Size, fkData, owner);
    field->setRequired(Required);
    field->setReadOnly(ReadOnly);
    if (Currency) field->setCurrency(true);
    return field;
}

FieldDef &FieldDefs::Add(const QString &name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    def.Currency = type == ftCurrency;
    m_defs.append(def);
    // The reference points into the list's own storage, so a later Add can invalidate it.
    return m_defs.last();
}

int FieldDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

const FieldDef *FieldDefs::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[i];
}

} // namespace db
