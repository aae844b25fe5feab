/*
 * Classifies field types and converts them to and from their names, using the enumerator's value
 * as the index into one name table.
 */
#include "db/DbTypes.h"

#include <QString>
#include <iterator>

namespace db {

namespace {
const char *const typeNames[] = {"Unknown", "String", "FixedChar", "WideString", "Smallint", "Integer",
                                 "Largeint", "Float", "Currency", "Boolean", "Date", "Time",
                                 "DateTime", "Memo", "WideMemo", "Blob", "Bytes"};
// ftBytes is the last enumerator, 16, so 17 names are required; a type added before it without a
// name stops the build.
static_assert(std::size(typeNames) == ftBytes + 1);
} // namespace

bool IsTextType(FieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo
        || type == ftWideMemo;
}

bool IsNumericType(FieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftFloat
        || type == ftCurrency;
}

bool IsDateTimeType(FieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsBlobType(FieldType type)
{
    // Memo types count as both text and blob.
    return type == ftMemo || type == ftWideMemo || type == ftBlob || type == ftBytes;
}

const char *FieldTypeName(FieldType type)
{
    return typeNames[type];
}

FieldType FieldTypeFromName(const QString &name)
{
    for (int i = 0; i < int(std::size(typeNames)); ++i) {
        // "integer" matches index 5, which is ftInteger; an unmatched name gives ftUnknown.
        if (name.compare(QLatin1String(typeNames[i]), Qt::CaseInsensitive) == 0) return FieldType(i);
    }
    return ftUnknown;
}

} // namespace db
