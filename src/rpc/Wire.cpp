/*
 * Converts variants, field definitions, parameters, records, changes and apply errors to CBOR and
 * back. Variants have two routes with the same mapping: toCbor() and fromCbor() work on a
 * QCborValue tree, while writeCbor() and readCbor() work on a stream, item by item. The structured
 * types use only the tree and build on each other, a change on its records and a record on its
 * variants. Enums travel as names looked up in tables. Unsupported values, unknown names and bad
 * counts raise rtl::Exception, whereas a missing text or flag reads as empty or false.
 */
#include "Wire.h"

#include "rtl/Exception.h"

#include <cmath>
#include <limits>

namespace rpc {

using rtl::Variant;
using rtl::VarType;

// Empty and Null stay distinct on the wire, as undefined and null, so fromCbor() can restore
// either. A change to this mapping has to be made in fromCbor(), writeCbor() and readCbor() as
// well.
QCborValue toCbor(const Variant &value)
{
    switch (value.type()) {
    case VarType::Empty: return QCborValue(QCborSimpleType::Undefined);
    case VarType::Null: return QCborValue(nullptr);
    case VarType::Bool: return QCborValue(value.toBool());
    case VarType::Int: return QCborValue(value.toInt());
    case VarType::Double: return QCborValue(value.toDouble());
    case VarType::String: return QCborValue(value.toString());
    case VarType::DateTime:
        return QCborValue(QCborTag(DateTimeTag), QCborValue(value.toDateTime().days()));
    case VarType::Bytes: return QCborValue(value.toBytes());
    case VarType::Array: return toCbor(value.toArray());
    }
    return {};
}

Variant fromCbor(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::Undefined: return {};
    case QCborValue::Null: return Variant::null();
    case QCborValue::False: return false;
    case QCborValue::True: return true;
    case QCborValue::Integer: return value.toInteger();
    case QCborValue::Double: return value.toDouble();
    case QCborValue::String: return value.toString();
    case QCborValue::ByteArray: return value.toByteArray();
    case QCborValue::Array: return Variant(listFromCbor(value));
    case QCborValue::Tag:
        // The tag counts only around a floating-point number; another tag, or an integer day count
        // under this one, falls through to the exception, as maps do.
        if (value.tag() == QCborTag(DateTimeTag) && value.taggedValue().isDouble())
            return rtl::DateTime::checked(value.taggedValue().toDouble());
        break;
    default: break;
    }
    throw rtl::Exception(QStringLiteral("Valor no admitido en la comunicación con el servidor"));
}

QCborArray toCbor(const rtl::VariantList &values)
{
    QCborArray array;
    for (const Variant &v : values)
        array.append(toCbor(v));
    return array;
}

rtl::VariantList listFromCbor(const QCborValue &value)
{
    // toArray() yields an empty array for anything that is not one, so a missing or mistyped list
    // reads as empty instead of raising.
    rtl::VariantList list;
    for (const QCborValue &item : value.toArray())
        list.append(fromCbor(item));
    return list;
}

void writeCbor(QCborStreamWriter &writer, const Variant &value)
{
    switch (value.type()) {
    case VarType::Empty: writer.append(QCborSimpleType::Undefined); break;
    case VarType::Null: writer.append(nullptr); break;
    case VarType::Bool: writer.append(value.toBool()); break;
    case VarType::Int: writer.append(value.toInt()); break;
    case VarType::Double: writer.append(value.toDouble()); break;
    case VarType::String: writer.append(value.toString()); break;
    case VarType::DateTime:
        // A tag qualifies the item written right after it, so the two appends must stay adjacent;
        // together they count as one element of an enclosing array.
        writer.append(QCborTag(DateTimeTag));
        writer.append(value.toDateTime().days());
        break;
    case VarType::Bytes: writer.append(value.toBytes()); break;
    case VarType::Array:
        // The length is announced up front, so exactly that many items have to follow before
        // endArray().
        writer.startArray(quint64(value.toArray().size()));
        for (const Variant &item : value.toArray())
            writeCbor(writer, item);
        writer.endArray();
        break;
    }
}

[[noreturn]] static void unsupported()
{
    throw rtl::Exception(QStringLiteral("Valor no admitido en la comunicación con el servidor"));
}

QString readCborText(QCborStreamReader &reader)
{
    if (!reader.isString())
        unsupported();
    QString text;
    // A string may arrive in several chunks. The loop runs until the reader reports the end of the
    // string, and that last call also moves the reader to the next item.
    auto chunk = reader.readString();
    for (; chunk.status == QCborStreamReader::Ok; chunk = reader.readString())
        text += chunk.data;
    if (chunk.status == QCborStreamReader::Error)
        unsupported();
    return text;
}

// Consumes exactly one item and leaves the reader on the one after it, which the array loop relies
// on. Scalars get there through the next() at the bottom; strings, byte arrays and arrays return
// early because their own reading has already moved past them, and another next() would skip an
// item.
Variant readCbor(QCborStreamReader &reader)
{
    Variant value;
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger: value = reader.toInteger(); break;
    case QCborStreamReader::Double: value = reader.toDouble(); break;
    case QCborStreamReader::Float: value = double(reader.toFloat()); break;
    case QCborStreamReader::SimpleType:
        switch (reader.toSimpleType()) {
        case QCborSimpleType::False: value = false; break;
        case QCborSimpleType::True: value = true; break;
        case QCborSimpleType::Null: value = Variant::null(); break;
        // value is still the default variant, which is what Empty looks like.
        case QCborSimpleType::Undefined: break;
        default: unsupported();
        }
        break;
    case QCborStreamReader::String: return readCborText(reader);
    case QCborStreamReader::ByteArray: {
        QByteArray bytes;
        auto chunk = reader.readByteArray();
        for (; chunk.status == QCborStreamReader::Ok; chunk = reader.readByteArray())
            bytes += chunk.data;
        if (chunk.status == QCborStreamReader::Error)
            unsupported();
        return bytes;
    }
    case QCborStreamReader::Array: {
        rtl::VariantList items;
        if (!reader.enterContainer())
            unsupported();
        while (reader.hasNext())
            items.append(readCbor(reader));
        reader.leaveContainer();
        return Variant(items);
    }
    case QCborStreamReader::Tag: {
        const QCborTag tag = reader.toTag();
        // Steps from the tag to its content. Only a 64-bit double is accepted there, the form
        // writeCbor() produces.
        reader.next();
        if (tag != QCborTag(DateTimeTag) || !reader.isDouble())
            unsupported();
        value = rtl::DateTime::checked(reader.toDouble());
        break;
    }
    default: unsupported();
    }
    reader.next();
    return value;
}

// In the order of FieldType, because the enum value is the index in both directions: LargeInt is 4
// and gives "largeint". A new type needs its name at the same position.
static const char *const fieldTypeNames[] = {"string", "memo", "smallint", "integer", "largeint",
                                             "float", "datetime", "blob", "boolean"};

QString fieldTypeName(FieldType type) { return QString::fromLatin1(fieldTypeNames[int(type)]); }

FieldType fieldTypeFromName(const QString &name)
{
    // The comparison is case-sensitive, and the empty text left by a missing type matches nothing
    // and raises.
    for (int i = 0; i < int(std::size(fieldTypeNames)); ++i)
        if (name == QLatin1String(fieldTypeNames[i]))
            return FieldType(i);
    throw rtl::Exception(QStringLiteral("Tipo de campo desconocido: %1").arg(name));
}

QCborMap toCbor(const FieldDef &field)
{
    return {{QStringLiteral("name"), field.name},
            {QStringLiteral("type"), fieldTypeName(field.type)},
            {QStringLiteral("size"), field.size},
            {QStringLiteral("required"), field.required},
            {QStringLiteral("key"), field.key}};
}

// A count kept in an int: anything else, a huge or fractional float too, is refused before any
// conversion. An absent one is 0.
static int countFromCbor(const QCborValue &value, qint64 max)
{
    if (value.isUndefined())
        return 0;
    if (value.isInteger() && value.toInteger() >= 0 && value.toInteger() <= max)
        return int(value.toInteger());
    // With a max of 100, 20.0 gives 20, while 20.5, -1, 1e12, NaN, null and the text "20" are
    // refused. The range is tested before the cast because converting a double that does not fit
    // an int is undefined behaviour.
    const double number = value.toDouble(-1.0);
    if (value.isDouble() && number >= 0.0 && number <= double(max) && number == std::trunc(number))
        return int(number);
    unsupported();
}

FieldDef fieldDefFromCbor(const QCborValue &value)
{
    return {value[QLatin1String("name")].toString(),
            fieldTypeFromName(value[QLatin1String("type")].toString()),
            countFromCbor(value[QLatin1String("size")], MaxFieldSize), value[QLatin1String("required")].toBool(),
            value[QLatin1String("key")].toBool()};
}

QCborMap toCbor(const Param &param)
{
    return {{QStringLiteral("name"), param.name},
            {QStringLiteral("type"), fieldTypeName(param.type)},
            {QStringLiteral("value"), toCbor(param.value)}};
}

Param paramFromCbor(const QCborValue &value)
{
    // A missing value reads as undefined and so becomes an Empty variant, not an error.
    return {value[QLatin1String("name")].toString(),
            fieldTypeFromName(value[QLatin1String("type")].toString()),
            fromCbor(value[QLatin1String("value")])};
}

// A record is an array of [name, value] pairs, which keeps the field order.
QCborMap toCbor(const Record &record)
{
    // Written as two parallel lists: A=1, B=2 becomes names [A, B] and values [1, 2]. Both are
    // filled in the same pass, so equal positions belong together.
    QCborArray names, values;
    for (const auto &[name, value] : record) {
        names.append(name);
        values.append(toCbor(value));
    }
    return {{QStringLiteral("names"), names}, {QStringLiteral("values"), values}};
}

Record recordFromCbor(const QCborValue &value)
{
    const QCborArray names = value[QLatin1String("names")].toArray();
    const QCborArray values = value[QLatin1String("values")].toArray();
    // Unequal lengths would pair names with the wrong values or read past the shorter list. Two
    // missing lists have equal length 0 and give an empty record.
    if (names.size() != values.size())
        throw rtl::Exception(QStringLiteral("Registro mal formado en la comunicación con el servidor"));
    Record record;
    for (qsizetype i = 0; i < names.size(); ++i)
        record.append({names[i].toString(), fromCbor(values[i])});
    return record;
}

// Returns the first match, ignoring letter case, or null. The pointer leads into the record itself
// and is valid only until the record is changed or destroyed.
const Variant *findValue(const Record &record, const QString &name)
{
    for (const auto &entry : record)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return &entry.second;
    return nullptr;
}

// Indexed by ChangeKind, so the order must match the enum; the bound in changeKindFromName() has
// to grow with it.
static const char *const changeKindNames[] = {"insert", "modify", "delete"};

QString changeKindName(ChangeKind kind) { return QString::fromLatin1(changeKindNames[int(kind)]); }

static ChangeKind changeKindFromName(const QString &name)
{
    for (int i = 0; i < 3; ++i)
        if (name == QLatin1String(changeKindNames[i]))
            return ChangeKind(i);
    throw rtl::Exception(QStringLiteral("Tipo de cambio desconocido: %1").arg(name));
}

QCborMap toCbor(const Change &change)
{
    return {{QStringLiteral("kind"), changeKindName(change.kind)},
            {QStringLiteral("original"), toCbor(change.original)},
            {QStringLiteral("current"), toCbor(change.current)}};
}

Change changeFromCbor(const QCborValue &value)
{
    return {changeKindFromName(value[QLatin1String("kind")].toString()),
            recordFromCbor(value[QLatin1String("original")]),
            recordFromCbor(value[QLatin1String("current")])};
}

QCborMap toCbor(const ApplyError &error)
{
    QCborMap map{{QStringLiteral("index"), error.index},
                 {QStringLiteral("kind"), changeKindName(error.kind)},
                 {QStringLiteral("message"), error.message}};
    // Null says that there is no row to show, which an empty record could not express;
    // applyErrorFromCbor() tells them apart by testing for a map.
    map[QStringLiteral("current")] = error.hasCurrent ? QCborValue(toCbor(error.current)) : QCborValue(nullptr);
    return map;
}

ApplyError applyErrorFromCbor(const QCborValue &value)
{
    ApplyError error;
    error.index = countFromCbor(value[QLatin1String("index")], std::numeric_limits<int>::max());
    error.kind = changeKindFromName(value[QLatin1String("kind")].toString());
    error.message = value[QLatin1String("message")].toString();
    const QCborValue current = value[QLatin1String("current")];
    error.hasCurrent = current.isMap();
    if (error.hasCurrent)
        error.current = recordFromCbor(current);
    return error;
}

} // namespace rpc
