#pragma once
// The values and records that travel between the client datasets and the application server,
// and their CBOR form (docs/protocol.md).
#include "rtl/Variant.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QList>
#include <QString>

namespace rpc {

// Days since 30/12/1899 as a double: the platform's date and time, kept exactly.
constexpr quint64 DateTimeTag = 61899;

QCborValue toCbor(const rtl::Variant &value);
rtl::Variant fromCbor(const QCborValue &value);
QCborArray toCbor(const rtl::VariantList &values);
rtl::VariantList listFromCbor(const QCborValue &value);

// The same mapping, streamed: for the rows of an open, which are too many for a value tree.
void writeCbor(QCborStreamWriter &writer, const rtl::Variant &value);
rtl::Variant readCbor(QCborStreamReader &reader);
QString readCborText(QCborStreamReader &reader);

enum class FieldType { String, Memo, SmallInt, Integer, LargeInt, Float, DateTime, Blob, Boolean };
QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString &name); // raises rtl::Exception on an unknown name

// The largest text field an answer may declare, in characters.
constexpr int MaxFieldSize = 1 << 20;

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a text field; 0 otherwise
    bool required = false;
    bool key = false;
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};
QCborMap toCbor(const FieldDef &field);
FieldDef fieldDefFromCbor(const QCborValue &value);

// A typed parameter of a provider statement, named without its colon.
struct Param {
    QString name;
    FieldType type = FieldType::String;
    rtl::Variant value;
};
QCborMap toCbor(const Param &param);
Param paramFromCbor(const QCborValue &value);

// Field name -> value. Names are kept as written; the server compares them without letter case.
using Record = QList<QPair<QString, rtl::Variant>>;
QCborMap toCbor(const Record &record);
Record recordFromCbor(const QCborValue &value);
const rtl::Variant *findValue(const Record &record, const QString &name);

// One entry of a change log: the values the row had when it was read (modify, delete) and the
// values it has now (the changed fields of a modify, every field of an insert).
enum class ChangeKind { Insert, Modify, Delete };
QString changeKindName(ChangeKind kind);
struct Change {
    ChangeKind kind = ChangeKind::Modify;
    Record original;
    Record current;
};
QCborMap toCbor(const Change &change);
Change changeFromCbor(const QCborValue &value);

// A row the server refused: its position in the change log, the reason, and what the row holds
// on the server now (hasCurrent false when it no longer exists or was never there).
struct ApplyError {
    int index = 0;
    ChangeKind kind = ChangeKind::Modify;
    QString message;
    bool hasCurrent = false;
    Record current;
};
QCborMap toCbor(const ApplyError &error);
ApplyError applyErrorFromCbor(const QCborValue &value);

} // namespace rpc
