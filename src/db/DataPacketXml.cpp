// The XML data packet of a client dataset; the format is described in docs/datapacket.md.
#include "db/ClientData.h"
#include "db/FieldValue.h"
#include "rtl/Exception.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <limits>

namespace db {

namespace {

// The reader accepts exactly this text, so changing it makes packets written before unreadable.
const QString packetVersion = QStringLiteral("1");
constexpr int allIndexOptions = ixPrimary | ixUnique | ixDescending | ixCaseInsensitive;

// Used for both writing and reading the state attribute, so the two directions cannot drift apart.
QString kindName(UpdateKind kind)
{
    switch (kind) {
    case ukInsert: return QStringLiteral("inserted");
    case ukDelete: return QStringLiteral("deleted");
    default: return QStringLiteral("modified");
    }
}

// Text that an XML document carries unchanged: no control characters but tab and line feed
// (a carriage return would come back as a line feed), no unpaired surrogates.
bool safeInXml(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text[i].unicode();
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0xFFFE || c == 0xFFFF) return false;
        // A valid surrogate pair is two units of the string, so the low half is stepped over
        // together with the high one; otherwise the next round would refuse it as unpaired.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Writes one value as a V element without its type; readValue takes the type from the field
// definition at the same position. Null gets an attribute, because an empty element already stands
// for an empty string.
void writeValue(QXmlStreamWriter &xml, const rtl::Variant &value)
{
    xml.writeStartElement(QStringLiteral("V"));
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: xml.writeAttribute(QStringLiteral("null"), QStringLiteral("1")); break;
    case rtl::VarType::Bool: xml.writeCharacters(value.toBool() ? QStringLiteral("1") : QStringLiteral("0")); break;
    case rtl::VarType::Int: xml.writeCharacters(QString::number(value.toInt())); break;
    case rtl::VarType::Double:
    // Seventeen significant digits bring a double back exactly; 0.1 is written as
    // 0.10000000000000001.
    case rtl::VarType::DateTime: xml.writeCharacters(QString::number(value.toDouble(), 'g', 17)); break;
    case rtl::VarType::Bytes: xml.writeCharacters(QString::fromLatin1(value.toBytes().toBase64())); break;
    default: {
        const QString text = value.toString();
        if (safeInXml(text)) {
            xml.writeCharacters(text);
        } else {
            // The attribute has to be written before any characters, since text closes the start
            // tag.
            xml.writeAttribute(QStringLiteral("enc"), QStringLiteral("base64"));
            xml.writeCharacters(QString::fromLatin1(text.toUtf8().toBase64()));
        }
    }
    }
    xml.writeEndElement();
}

void writeValues(QXmlStreamWriter &xml, const QString &element, const std::vector<rtl::Variant> &values)
{
    xml.writeStartElement(element);
    for (const rtl::Variant &value : values) writeValue(xml, value);
    xml.writeEndElement();
}

void writeFields(QXmlStreamWriter &xml, const FieldDefs &defs)
{
    // Only a size above 0 and flags that are on are written; the reader takes a missing size as 0
    // and a missing flag as off.
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &def : defs.items()) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("name"), def.Name);
        xml.writeAttribute(QStringLiteral("type"), QLatin1String(FieldTypeName(def.DataType)));
        if (def.Size > 0) xml.writeAttribute(QStringLiteral("size"), QString::number(def.Size));
        const struct { const char *name; bool on; } flags[] = {
            {"required", def.Required}, {"readonly", def.ReadOnly}, {"key", def.InKey}, {"currency", def.Currency}};
        for (const auto &flag : flags) {
            if (flag.on) xml.writeAttribute(QLatin1String(flag.name), QStringLiteral("1"));
        }
    }
    xml.writeEndElement();
}

void writeIndexes(QXmlStreamWriter &xml, const IndexDefs &indexes)
{
    xml.writeStartElement(QStringLiteral("INDEXES"));
    for (int i = 0; i < indexes.Count(); ++i) {
        const IndexDef &index = indexes[i];
        xml.writeEmptyElement(QStringLiteral("INDEX"));
        xml.writeAttribute(QStringLiteral("name"), index.Name);
        xml.writeAttribute(QStringLiteral("fields"), index.Fields);
        xml.writeAttribute(QStringLiteral("options"), QString::number(index.Options.toInt()));
    }
    xml.writeEndElement();
}

// Writes the values in field order, then for a modified row the loaded values inside ORIGINAL;
// readRow expects that sequence. The change attribute is the position in the change log, which the
// order of the rows does not show.
void writeRow(QXmlStreamWriter &xml, const std::vector<rtl::Variant> &values, const ChangeRecord *change, int order)
{
    xml.writeStartElement(QStringLiteral("ROW"));
    if (change) {
        xml.writeAttribute(QStringLiteral("state"), kindName(change->Kind));
        xml.writeAttribute(QStringLiteral("change"), QString::number(order));
    }
    for (const rtl::Variant &value : values) writeValue(xml, value);
    if (change && change->Kind == ukModify) writeValues(xml, QStringLiteral("ORIGINAL"), change->Original);
    xml.writeEndElement();
}

// Reads a packet from front to back in one pass, expecting the elements in the order in which
// WriteDataPacket writes them. An object serves for one read, because read moves the collected
// data out.
class PacketReader {
public:
    explicit PacketReader(QIODevice &device) : m_xml(&device) {}
    ClientData read();

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw rtl::EDatabaseError(QStringLiteral("Invalid data packet (line %1): %2").arg(m_xml.lineNumber()).arg(why));
    }
    // Moves to the next child element and insists on its name. The reader also answers false at
    // the parent's end tag, so a missing element ends here too; a syntax error is reported in
    // preference to the expected name.
    void enter(const char *element)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String(element))
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("<%1> expected").arg(QLatin1String(element)));
    }
    // An attribute that is absent gives an empty string. Only the current start tag has
    // attributes, so they must be fetched before the reader moves on.
    QString attribute(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    // Sizes and option sets: what is written back is what was read, so nothing outside the range.
    int number(const QString &text, int max = std::numeric_limits<int>::max())
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0 || value > max) fail(QStringLiteral("'%1' is not a number from 0 to %2").arg(text).arg(max));
        return value;
    }
    void readFields();
    void readIndexes();
    void readRow();
    std::vector<rtl::Variant> readValues();
    rtl::Variant readValue(FieldType type);

    QXmlStreamReader m_xml;
    ClientData m_data;
    std::vector<std::pair<int, ChangeRecord>> m_changes;
};

ClientData PacketReader::read()
{
    enter("DATAPACKET");
    if (attribute("version") != packetVersion) fail(QStringLiteral("unknown version"));
    enter("METADATA");
    enter("FIELDS");
    // The loop inside ends by consuming the closing FIELDS tag, which lets the next enter find
    // INDEXES as a sibling.
    readFields();
    enter("INDEXES");
    readIndexes();
    // Leaves METADATA, as readIndexes has consumed only the closing tag of INDEXES.
    m_xml.skipCurrentElement();
    enter("ROWDATA");
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("ROW")) fail(QStringLiteral("<ROW> expected"));
        readRow();
    }
    // The loop stops both at the end of ROWDATA and at a syntax error; only this test tells them
    // apart.
    if (m_xml.hasError()) fail(m_xml.errorString());
    // Changes were collected in row order and go back into log order here. Rows carrying change
    // numbers 2, 0 and 1 give a log of the second, third and first of them; equal numbers keep
    // their document order.
    std::stable_sort(m_changes.begin(), m_changes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &change : m_changes) m_data.Changes.push_back(std::move(change.second));
    // A member is not moved on return by itself, so without std::move all rows would be copied.
    return std::move(m_data);
}

// Has to run before any row is read, since readValues takes the number and the types of the values
// from these definitions.
void PacketReader::readFields()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("FIELD")) fail(QStringLiteral("<FIELD> expected"));
        FieldDef def;
        def.Name = attribute("name");
        def.DataType = FieldTypeFromName(attribute("type"));
        if (def.Name.isEmpty() || def.DataType == ftUnknown) fail(QStringLiteral("field without name or type"));
        const QString size = attribute("size");
        def.Size = size.isEmpty() ? 0 : number(size);
        def.Required = attribute("required") == QLatin1String("1");
        def.ReadOnly = attribute("readonly") == QLatin1String("1");
        def.InKey = attribute("key") == QLatin1String("1");
        def.Currency = attribute("currency") == QLatin1String("1");
        m_data.FieldDefs.Add(def.Name, def.DataType) = def;
        // An empty element still has an end tag to consume; left unread, it would end the loop
        // after the first field.
        m_xml.skipCurrentElement();
    }
}

void PacketReader::readIndexes()
{
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("INDEX")) fail(QStringLiteral("<INDEX> expected"));
        // A number outside 0 to the combined option bits is refused, as is a missing options
        // attribute.
        m_data.IndexDefs.Add(attribute("name"), attribute("fields"), IndexOptions::fromInt(number(attribute("options"), allIndexOptions)));
        m_xml.skipCurrentElement();
    }
}

void PacketReader::readRow()
{
    // Both attributes are fetched before readValues moves the reader off the ROW start tag.
    const QString state = attribute("state");
    const QString order = attribute("change");
    std::vector<rtl::Variant> values = readValues();
    if (state.isEmpty()) {
        m_xml.skipCurrentElement();
        m_data.Rows.push_back(std::move(values));
        return;
    }
    ChangeRecord change;
    // The number of rows kept so far is the index an inserted or modified row is about to get. For
    // a deleted row it is the index of the next row kept: with A, deleted B and C, B gets 1, the
    // index of C, which is how WriteDataPacket places it again.
    change.Row = int(m_data.Rows.size());
    if (state == kindName(ukInsert)) change.Kind = ukInsert;
    else if (state == kindName(ukModify)) change.Kind = ukModify;
    else if (state == kindName(ukDelete)) change.Kind = ukDelete;
    else fail(QStringLiteral("unknown row state '%1'").arg(state));
    if (change.Kind == ukModify) {
        enter("ORIGINAL");
        change.Original = readValues();
        m_xml.skipCurrentElement();
    }
    m_xml.skipCurrentElement();
    // A deleted row exists only in the log, so its values become the original and Rows does not
    // grow.
    if (change.Kind == ukDelete) change.Original = std::move(values);
    else m_data.Rows.push_back(std::move(values));
    // A changed row without a change number fails here, because empty text is no number.
    m_changes.emplace_back(number(order), std::move(change));
}

// Reads exactly one V per field definition. A row with too few values fails in enter, which finds
// the end tag or another element instead.
std::vector<rtl::Variant> PacketReader::readValues()
{
    std::vector<rtl::Variant> values;
    values.reserve(size_t(m_data.FieldDefs.Count()));
    for (int i = 0; i < m_data.FieldDefs.Count(); ++i) {
        enter("V");
        values.push_back(readValue(m_data.FieldDefs[i].DataType));
    }
    return values;
}

rtl::Variant PacketReader::readValue(FieldType type)
{
    // The attributes have to be read first, as readElementText moves on to the end tag.
    const bool null = attribute("null") == QLatin1String("1");
    const bool base64 = attribute("enc") == QLatin1String("base64");
    const QString text = m_xml.readElementText();
    if (m_xml.hasError()) fail(m_xml.errorString());
    // Comes before the conversion, because the empty text of a Null would fail as a number.
    if (null) return rtl::Variant::null();
    bool ok = true;
    rtl::Variant value;
    switch (StorageType(type)) {
    case rtl::VarType::Int: value = text.toLongLong(&ok); break;
    case rtl::VarType::Double: value = text.toDouble(&ok); break;
    case rtl::VarType::DateTime: {
        const rtl::DateTime date(text.toDouble(&ok));
        ok = ok && date.isValid();
        value = date;
        break;
    }
    case rtl::VarType::Bool:
        // Only the two texts that writeValue produces are accepted, so a word such as "true" is an
        // error and not false.
        ok = text == QLatin1String("1") || text == QLatin1String("0");
        value = text == QLatin1String("1");
        break;
    case rtl::VarType::Bytes: value = QByteArray::fromBase64(text.toLatin1()); break;
    default: value = base64 ? QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())) : text; break;
    }
    if (!ok) fail(QStringLiteral("'%1' is not a value of type %2").arg(text, QLatin1String(FieldTypeName(type))));
    return value;
}

} // namespace

// Writes definitions before rows, as the reader needs them to interpret the values, then merges
// the deleted rows from the log back between the rows that remain. Throws EDatabaseError when the
// device fails.
void WriteDataPacket(QIODevice &device, const ClientData &data)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("version"), packetVersion);
    xml.writeStartElement(QStringLiteral("METADATA"));
    writeFields(xml, data.FieldDefs);
    writeIndexes(xml, data.IndexDefs);
    xml.writeEndElement();
    // Rows in order; a deleted row stands where it was, before the row that followed it.
    std::vector<std::vector<std::pair<int, const ChangeRecord *>>> deletedBefore(data.Rows.size() + 1);
    // A null pointer marks an unchanged row, which is written without state and change number.
    std::vector<std::pair<int, const ChangeRecord *>> changeOf(data.Rows.size(), {0, nullptr});
    for (size_t i = 0; i < data.Changes.size(); ++i) {
        const ChangeRecord &change = data.Changes[i];
        // Keeps the index within the table, which has one slot more than there are rows. With 3
        // rows, -1 becomes 0 and 9 becomes 3, the slot behind the last row.
        const size_t row = std::min(size_t(std::max(change.Row, 0)), data.Rows.size());
        // The last slot holds deletions only, so an insert or modification that lands there
        // matches no row and is not written.
        if (change.Kind == ukDelete) deletedBefore[row].emplace_back(int(i), &change);
        else if (row < data.Rows.size()) changeOf[row] = {int(i), &change};
    }
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // Runs one past the last row to write the rows deleted from the end.
    for (size_t row = 0; row <= data.Rows.size(); ++row) {
        for (const auto &[order, change] : deletedBefore[row]) writeRow(xml, change->Original, change, order);
        if (row < data.Rows.size()) writeRow(xml, data.Rows[row], changeOf[row].second, changeOf[row].first);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer remembers a failure, so one test after the last write covers the whole packet.
    if (xml.hasError()) throw rtl::EDatabaseError(QStringLiteral("Cannot write the data packet: %1").arg(device.errorString()));
}

ClientData ReadDataPacket(QIODevice &device)
{
    return PacketReader(device).read();
}

} // namespace db
