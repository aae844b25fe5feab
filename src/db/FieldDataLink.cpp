/*
 * Binds a control to one field by name, looking the field up again on activation and layout
 * changes, and passes record events on to the control's callbacks.
 */
#include "db/FieldDataLink.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace db {

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName) return;
    m_fieldName = name;
    updateField();
}

bool FieldDataLink::CanModify() const
{
    return !ReadOnly() && m_field && m_field->CanModify();
}

bool FieldDataLink::Edit()
{
    if (CanModify()) DataLink::Edit();
    // Also true when editing had already begun.
    return Editing();
}

void FieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void FieldDataLink::updateField()
{
    db::Field *field = Active() && !m_fieldName.isEmpty() ? DataSet()->FindField(m_fieldName) : nullptr;
    if (field == m_field) return;
    m_field = field;
    updateState();
    RecordChanged(nullptr);
}

void FieldDataLink::ActiveChanged()
{
    // Done first so that OnActiveChange sees the new field.
    updateField();
    if (OnActiveChange) OnActiveChange();
}

void FieldDataLink::LayoutChanged()
{
    updateField();
}

void FieldDataLink::RecordChanged(db::Field *field)
{
    // Null means the whole record changed.
    if (field && field != m_field) return;
    if (OnDataChange) OnDataChange();
    // Cleared after the callback, so refreshing the control can't leave it marked as modified.
    m_modified = false;
}

void FieldDataLink::EditingChanged()
{
    if (OnEditingChange) OnEditingChange();
}

void FieldDataLink::UpdateData()
{
    if (!m_modified) return;
    if (m_field && OnUpdateData) OnUpdateData();
    // Not reached if OnUpdateData throws, so the pending input stays marked.
    m_modified = false;
}

} // namespace db
