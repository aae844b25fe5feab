/*
 * Ties a widget's typing to the dataset through the field link, running Edit() and UpdateRecord()
 * guarded so that an exception becomes a false result or a return of the focus.
 */
#include "FieldControl.h"
#include "Guarded.h"

#include "db/Field.h"
#include "rtl/Format.h"

#include <QWidget>

namespace ui {

bool FieldControl::beginEdit()
{
    bool editing = false;
    runGuarded([this, &editing] { editing = link.Edit(); });
    return editing;
}

void FieldControl::leave(Qt::FocusReason reason)
{
    // While UpdateRecord() or its error handling runs, a nested leave() returns here instead of
    // writing again.
    if (m_leaving || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    m_leaving = true;
    if (!runGuarded([this] { link.UpdateRecord(); })) m_control->setFocus();
    m_leaving = false;
}

bool FieldControl::acceptsChar(QChar ch) const
{
    const db::Field *field = Field();
    // Control characters such as Backspace pass, as does everything when no field is bound.
    if (!field || !ch.isPrint()) return true;
    const rtl::FormatSettings &format = rtl::FormatSettings::global();
    switch (field->DataType()) {
    case db::ftSmallint: case db::ftInteger: case db::ftLargeint:
        return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-');
    case db::ftFloat: case db::ftCurrency:
        return ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == format.DecimalSeparator
               || ch.toUpper() == QLatin1Char('E');
    default:
        return true;
    }
}

} // namespace ui
