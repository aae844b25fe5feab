/*
 * Finds fields by a scan in list order, trimming the wanted name and ignoring letter case, and
 * destroys them all once the dataset is closed.
 */
#include "db/Fields.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace db {

Field *Fields::FindField(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (Field *field : m_items) {
        if (field->FieldName().compare(wanted, Qt::CaseInsensitive) == 0) return field;
    }
    return nullptr;
}

Field *Fields::FieldByName(const QString &name) const
{
    if (Field *field = FindField(name)) return field;
    m_dataSet->DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

void Fields::Clear()
{
    // The loop below relies on a deleted field leaving m_items; otherwise it would not end.
    if (m_dataSet->Active()) m_dataSet->DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    while (!m_items.isEmpty()) delete m_items.last();
}

} // namespace db
