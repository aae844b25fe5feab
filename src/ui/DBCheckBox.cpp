/*
 * Shows a field as ticked or not and stores the user's toggle through the link. A null field, or a
 * text other than ValueChecked, shows as unticked.
 */
#include "DBCheckBox.h"

#include "db/Field.h"

#include <QFocusEvent>

namespace ui {

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent), FieldControl(this)
{
    const auto show = [this] {
        const db::Field *field = Field();
        setChecked(field && !field->IsNull() && field->AsString() == ValueChecked);
    };
    link.OnDataChange = show;
    link.OnActiveChange = show;
    link.OnUpdateData = [this] {
        if (db::Field *field = Field()) field->setAsString(isChecked() ? ValueChecked : ValueUnchecked);
    };
}

void DBCheckBox::nextCheckState()
{
    // The edit must begin before the box toggles; when it is refused, the tick stays as it was.
    if (!beginEdit()) return;
    QCheckBox::nextCheckState();
    link.setModified();
}

void DBCheckBox::focusOutEvent(QFocusEvent *event)
{
    leave(event->reason());
    QCheckBox::focusOutEvent(event);
}

} // namespace ui
