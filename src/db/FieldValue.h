#pragma once
// Conversions between variants, texts and the stored form of each field type.
#include "db/DbTypes.h"
#include "rtl/Variant.h"

namespace db {

// The variant kind a field type is stored as.
rtl::VarType StorageType(FieldType type);
// value in the stored form of type (Null for Empty and Null); text longer than size is cut.
// Raises EConvertError ("'abc' is not a valid integer value") or EDatabaseError (out of range,
// naming fieldName).
rtl::Variant ConvertValue(FieldType type, int size, const rtl::Variant &value, const QString &fieldName);
// The text a user types for a field of type read into its stored form; an empty text is Null
// except for text fields.
rtl::Variant ParseText(FieldType type, const QString &text);

} // namespace db
