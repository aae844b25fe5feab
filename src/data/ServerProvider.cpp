/*
 * Translates between the client datasets' own types and the wire types of the application server.
 * Opening sends the command text with converted parameters and turns the returned fields and rows
 * into a packet. Applying sends each delta row as a change and turns the server's errors back into
 * rejections. Both go through connection(), which needs a live remote server, and through its
 * AppServer(), which connects first when needed.
 */
#include "ServerProvider.h"

#include "SDCOMConnection.h"
#include "rtl/Exception.h"

namespace data {

namespace {
// A wire type outside the listed ones ends as ftUnknown, so the field is still defined.
db::FieldType toDb(rpc::FieldType type)
{
    switch (type) {
    case rpc::FieldType::String: return db::ftString;
    case rpc::FieldType::Memo: return db::ftMemo;
    case rpc::FieldType::SmallInt: return db::ftSmallint;
    case rpc::FieldType::Integer: return db::ftInteger;
    case rpc::FieldType::LargeInt: return db::ftLargeint;
    case rpc::FieldType::Float: return db::ftFloat;
    case rpc::FieldType::DateTime: return db::ftDateTime;
    case rpc::FieldType::Blob: return db::ftBlob;
    case rpc::FieldType::Boolean: return db::ftBoolean;
    }
    return db::ftUnknown;
}

// A parameter whose type was never set travels with the type of its value.
rpc::FieldType typeOfValue(const rtl::Variant &value)
{
    // Integers travel as LargeInt, so a wide value is not narrowed. A value of a type not listed,
    // such as a null, goes as String.
    switch (value.type()) {
    case rtl::VarType::Bool: return rpc::FieldType::Boolean;
    case rtl::VarType::Int: return rpc::FieldType::LargeInt;
    case rtl::VarType::Double: return rpc::FieldType::Float;
    case rtl::VarType::DateTime: return rpc::FieldType::DateTime;
    case rtl::VarType::Bytes: return rpc::FieldType::Blob;
    default: return rpc::FieldType::String;
    }
}

// The declared type wins over the value; only ftUnknown falls through to the type of the value. An
// ftSmallint parameter holding an integer goes as SmallInt, an untyped one as LargeInt.
rpc::FieldType toWire(db::FieldType type, const rtl::Variant &value)
{
    switch (type) {
    case db::ftSmallint: return rpc::FieldType::SmallInt;
    case db::ftInteger: return rpc::FieldType::Integer;
    case db::ftLargeint: return rpc::FieldType::LargeInt;
    case db::ftFloat:
    case db::ftCurrency: return rpc::FieldType::Float;
    case db::ftBoolean: return rpc::FieldType::Boolean;
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime: return rpc::FieldType::DateTime;
    case db::ftMemo:
    case db::ftWideMemo: return rpc::FieldType::Memo;
    case db::ftBlob:
    case db::ftBytes: return rpc::FieldType::Blob;
    case db::ftString:
    case db::ftFixedChar:
    case db::ftWideString: return rpc::FieldType::String;
    case db::ftUnknown: break;
    }
    return typeOfValue(value);
}

QList<rpc::Param> toWire(const db::Params &params)
{
    QList<rpc::Param> wire;
    wire.reserve(params.Count());
    for (int i = 0; i < params.Count(); ++i) {
        const db::Param &p = params[i];
        wire.append({p.Name(), toWire(p.DataType(), p.Value()), p.Value()});
    }
    return wire;
}

// Values by field definition; Empty values (fields a modify left alone) are not sent.
rpc::Record toRecord(const db::FieldDefs &defs, const std::vector<rtl::Variant> &values)
{
    // Values match definitions by position, and the shorter list ends the loop. An insert has no
    // old values, so its old record comes out empty.
    rpc::Record record;
    for (size_t i = 0; i < values.size() && int(i) < defs.Count(); ++i)
        if (!values[i].isEmpty())
            record.append({defs[int(i)].Name, values[i]});
    return record;
}

std::vector<rtl::Variant> fromRecord(const db::FieldDefs &defs, const rpc::Record &record)
{
    // Starting from nulls gives one value per definition, in definition order, even when the
    // server's record lacks a field.
    std::vector<rtl::Variant> values(size_t(defs.Count()), rtl::Variant::null());
    for (int i = 0; i < defs.Count(); ++i)
        if (const rtl::Variant *value = rpc::findValue(record, defs[i].Name))
            values[size_t(i)] = *value;
    return values;
}

rpc::ChangeKind toWire(db::UpdateKind kind)
{
    switch (kind) {
    case db::ukInsert: return rpc::ChangeKind::Insert;
    case db::ukDelete: return rpc::ChangeKind::Delete;
    case db::ukModify: break;
    }
    return rpc::ChangeKind::Modify;
}
} // namespace

ServerProvider::ServerProvider(SDCOMConnection *remoteServer, const QString &providerName)
    : m_remoteServer(remoteServer), m_providerName(providerName)
{
}

// The QPointer becomes null when the connection object is destroyed, so this also catches a server
// that was set once and has since gone.
SDCOMConnection &ServerProvider::connection() const
{
    if (!m_remoteServer)
        throw rtl::EDatabaseError(QStringLiteral("Provider %1 has no remote server").arg(m_providerName));
    return *m_remoteServer;
}

db::DataPacket ServerProvider::open(const QString &commandText, const db::Params &params)
{
    rpc::OpenRows result = connection().AppServer().Open(m_providerName, commandText, toWire(params));
    db::DataPacket packet;
    for (const rpc::FieldDef &field : result.fields) {
        db::FieldDef &def = packet.FieldDefs.Add(field.name, toDb(field.type), field.size, field.required);
        def.InKey = field.key;
    }
    packet.Rows = std::move(result.rows);
    return packet;
}

db::ApplyResult ServerProvider::apply(const QString &commandText, const db::Delta &delta, int maxErrors)
{
    // Changes keep the order of delta.Rows, because the server reports an error by its index in
    // this list and that index is handed back as the row.
    QList<rpc::Change> changes;
    changes.reserve(qsizetype(delta.Rows.size()));
    for (const db::DeltaRow &row : delta.Rows)
        changes.append({toWire(row.Kind), toRecord(delta.FieldDefs, row.OldValues),
                        toRecord(delta.FieldDefs, row.NewValues)});
    const QList<rpc::ApplyError> errors = connection().AppServer().Apply(m_providerName, commandText, changes, maxErrors);
    // With maxErrors 2, two errors still count as committed and three do not; with 0 a single
    // error is enough to refuse; a negative limit accepts any number.
    db::ApplyResult result;
    // Past the error limit the server writes nothing at all.
    result.Committed = maxErrors < 0 || errors.size() <= maxErrors;
    for (const rpc::ApplyError &error : errors) {
        db::ApplyError rejected;
        rejected.Row = error.index;
        rejected.Message = error.message;
        // CurrentValues stays empty when the server sent no current row; ClientDataSet::reconcile
        // reads that as the row being absent there.
        if (error.hasCurrent)
            rejected.CurrentValues = fromRecord(delta.FieldDefs, error.current);
        result.Errors.push_back(std::move(rejected));
    }
    return result;
}

} // namespace data
