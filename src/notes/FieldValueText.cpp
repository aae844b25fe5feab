/*
 * Turns a field's value into text by its data type, with one conversion per group of types; a type
 * outside the groups, such as a memo, yields an empty string.
 */
#include "FieldValueText.h"

#include "db/Field.h"
#include "rtl/Format.h"

namespace notes {

QString FieldValueText(const db::Field &field)
{
    switch (field.DataType()) {
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString:
        return field.AsString();
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint:
        return QString::number(field.Value().toInt());
    case db::ftFloat:
        return rtl::FloatToStr(field.Value().toDouble());
    case db::ftDateTime:
        return rtl::DateTimeToStr(field.Value().toDateTime());
    default:
        return QString();
    }
}

} // namespace notes
