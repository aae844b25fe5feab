#pragma once
// Enumerations shared by every class of the dataset framework.
#include <QFlags>

namespace db {

enum FieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftBytes,
};

enum FieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsOpening };

// What a data source tells its links.
enum DataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};

enum LocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// State of a row against the data it was loaded with.
enum UpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// The kind of a pending change; the values of the update-conflict dialog.
enum UpdateKind { ukModify, ukInsert, ukDelete };

enum ReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

enum IndexOption { ixPrimary = 0x1, ixUnique = 0x2, ixDescending = 0x4, ixCaseInsensitive = 0x8 };
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

bool IsTextType(FieldType type);
bool IsNumericType(FieldType type);
bool IsDateTimeType(FieldType type);
bool IsBlobType(FieldType type);
// Name of the type as written in data packets ("String", "Integer"...); FieldTypeFromName reverses it.
const char *FieldTypeName(FieldType type);
FieldType FieldTypeFromName(const QString &name);

} // namespace db
