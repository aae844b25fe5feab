/*
 * Turns request records into SOAP envelopes and answer bytes back into records. A request goes
 * through envelope, which writes the shared wrapping and lets a callback fill in the operation's
 * parameters. An answer is first parsed whole into a tree of Elements, then checked for a fault
 * and for the expected response name, and only then are values picked out by local name. Missing
 * or nil members come back unset, whereas an unusable envelope raises an exception.
 */
#include "SoapEnvelope.h"

#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

namespace language {

namespace {

using rtl::Variant;
using rtl::VariantList;
using rtl::VarType;
using namespace soap;

// --- writing

using Members = std::function<void(QXmlStreamWriter &)>;

// The callback runs while the operation element is open, so what it writes becomes that element's
// content. It is called before this function returns, which lets callers capture their request by
// reference.
QByteArray envelope(const QString &operation, const Members &members)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    // Declared before any element is open, the prefix attaches to the Envelope element that
    // follows.
    xml.writeNamespace(EnvelopeNamespace, QStringLiteral("s"));
    xml.writeStartElement(EnvelopeNamespace, QStringLiteral("Envelope"));
    xml.writeStartElement(EnvelopeNamespace, QStringLiteral("Body"));
    // Body's start tag is still open here, so the default namespace lands on it and the operation
    // and its parameters are written without a prefix.
    xml.writeDefaultNamespace(TargetNamespace);
    xml.writeStartElement(TargetNamespace, operation);
    members(xml);
    // Ending the document also closes the operation, Body and Envelope elements left open above.
    xml.writeEndDocument();
    return bytes;
}

// An unset value writes no element, while an empty string writes an empty one.
void writeText(QXmlStreamWriter &xml, const QString &name, const std::optional<QString> &value)
{
    if (value) xml.writeTextElement(TargetNamespace, name, *value);
}

// Must stay in step with schemaText: the name given here tells the receiver how to read the text
// produced there. Types without a case are sent as string.
QString schemaType(const Variant &value)
{
    switch (value.type()) {
    case VarType::Bool: return QStringLiteral("boolean");
    case VarType::Int: return QStringLiteral("long");
    case VarType::Double: return QStringLiteral("double");
    case VarType::DateTime: return QStringLiteral("dateTime");
    case VarType::Bytes: return QStringLiteral("base64Binary");
    default: return QStringLiteral("string");
    }
}

QString schemaText(const Variant &value)
{
    switch (value.type()) {
    case VarType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // 17 significant digits let a finite double survive the trip through text; 0.1 is written as
    // 0.10000000000000001.
    case VarType::Double: return QString::number(value.toDouble(), 'g', 17);
    case VarType::DateTime: return value.toDateTime().toDateTime().toString(Qt::ISODateWithMs);
    case VarType::Bytes: return QString::fromLatin1(value.toBytes().toBase64());
    default: return value.toString();
    }
}

// Each item becomes one anyType element, and a nested array recurses inside its own. An integer 5
// followed by an array holding the string x gives an element typed b:long with text 5, then one
// typed a:ArrayOfanyType that contains an element typed b:string.
void writeItems(QXmlStreamWriter &xml, const VariantList &items)
{
    for (const Variant &item : items) {
        xml.writeStartElement(ArraysNamespace, QStringLiteral("anyType"));
        if (item.isEmptyOrNull()) {
            xml.writeAttribute(InstanceNamespace, QStringLiteral("nil"), QStringLiteral("true"));
        } else if (item.isArray()) {
            // The prefixes inside attribute values are plain text to the writer, so a and b must
            // match the ones declared in writeArray.
            xml.writeAttribute(InstanceNamespace, QStringLiteral("type"), QStringLiteral("a:ArrayOfanyType"));
            writeItems(xml, item.toArray());
        } else {
            xml.writeAttribute(InstanceNamespace, QStringLiteral("type"), QStringLiteral("b:") + schemaType(item));
            xml.writeCharacters(schemaText(item));
        }
        xml.writeEndElement();
    }
}

// Unset items write nothing, but an empty list still writes its element. The namespaces are
// declared after the start element so that they belong to it and cover the nested items.
void writeArray(QXmlStreamWriter &xml, const QString &name, const std::optional<VariantList> &items)
{
    if (!items) return;
    xml.writeStartElement(TargetNamespace, name);
    xml.writeNamespace(ArraysNamespace, QStringLiteral("a"));
    xml.writeNamespace(InstanceNamespace, QStringLiteral("i"));
    xml.writeNamespace(SchemaNamespace, QStringLiteral("b"));
    writeItems(xml, *items);
    xml.writeEndElement();
}

// --- reading

// Deeper answers are refused rather than read recursively.
constexpr int maxDepth = 32;

// One parsed element with its subtree. The text holds only the character data directly inside it,
// not that of its children.
struct Element {
    QString ns;
    QString name;
    QString text;
    QString type; // the local part of xsi:type
    bool nil = false;
    QList<Element> children;

    // Matches on the local name alone and returns the first hit, or null. The pointer is valid
    // only while this element lives and its child list is unchanged.
    const Element *child(const QString &childName) const
    {
        for (const Element &c : children)
            if (c.name == childName) return &c;
        return nullptr;
    }
};

rtl::Exception invalidAnswer(const QString &detail)
{
    return rtl::Exception(QStringLiteral("La respuesta del servicio de traducción no es válida: ") + detail);
}

// Expects the reader on a start element and leaves it on the matching end element, so the caller's
// loop goes on with the next sibling. On malformed XML it returns what it has read so far, and the
// outermost caller has to check hasError.
Element readElement(QXmlStreamReader &xml, int depth)
{
    // The root has depth 0, so 33 nested elements are accepted and a 34th is refused.
    if (depth > maxDepth) throw invalidAnswer(QStringLiteral("demasiados niveles"));
    Element element;
    element.ns = xml.namespaceUri().toString();
    element.name = xml.name().toString();
    const QXmlStreamAttributes attributes = xml.attributes();
    // The prefix is dropped without being resolved: both b:long and long give long.
    element.type = attributes.value(InstanceNamespace, QStringLiteral("type")).toString().section(u':', -1);
    element.nil = attributes.value(InstanceNamespace, QStringLiteral("nil")) == QLatin1String("true");
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.hasError()) {
        if (xml.isStartElement()) element.children.append(readElement(xml, depth + 1));
        else if (xml.isCharacters()) element.text += xml.text();
    }
    return element;
}

// The body's element of the answer; a fault raises its text.
Element readBody(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
    if (xml.hasError() || !xml.isStartElement()) throw invalidAnswer(xml.errorString());
    const Element root = readElement(xml, 0);
    // A truncated answer leaves a partial tree, which must not be read as if it were complete.
    if (xml.hasError()) throw invalidAnswer(xml.errorString());
    const Element *body = root.ns == EnvelopeNamespace && root.name == QLatin1String("Envelope") ? root.child(QStringLiteral("Body"))
                                                                                                  : nullptr;
    if (!body || body->children.isEmpty()) throw invalidAnswer(QStringLiteral("sin cuerpo"));
    const Element &answer = body->children.first();
    if (answer.ns == EnvelopeNamespace && answer.name == QLatin1String("Fault")) {
        const Element *text = answer.child(QStringLiteral("faultstring"));
        throw rtl::Exception(text ? text->text : QStringLiteral("Error del servicio de traducción"));
    }
    // Returned by value because answer refers into root, which ends with this function.
    return answer;
}

// Hands back the reference it was given, so the caller must keep the answer in a variable of its
// own while reading from the result.
const Element &response(const Element &answer, const QString &name)
{
    if (answer.name != name) throw invalidAnswer(QStringLiteral("se esperaba ") + name);
    return answer;
}

std::optional<QString> textOf(const Element &parent, const QString &name)
{
    const Element *element = parent.child(name);
    if (!element || element->nil) return std::nullopt;
    return element->text;
}

// A missing or nil element gives no value, but text that is present and not an int, empty text
// included, raises an exception.
std::optional<int> integerOf(const Element &parent, const QString &name)
{
    const std::optional<QString> text = textOf(parent, name);
    if (!text) return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    if (!ok) throw invalidAnswer(name);
    return value;
}

Variant itemValue(const Element &item);

// Takes each child as an item whatever its element name. The mutual recursion with itemValue is
// bounded because readElement has already limited the depth.
VariantList itemsOf(const Element &array)
{
    VariantList items;
    for (const Element &item : array.children) items.append(itemValue(item));
    return items;
}

Variant itemValue(const Element &item)
{
    static const QStringList integers{"int", "long", "short", "byte", "unsignedInt", "unsignedShort", "unsignedByte"};
    static const QStringList reals{"double", "float", "decimal"};
    // Tested before the type, since a nil item may carry a type as well.
    if (item.nil) return Variant::null();
    if (item.type == QLatin1String("ArrayOfanyType")) return Variant(itemsOf(item));
    if (item.type == QLatin1String("boolean")) return item.text.trimmed() == QLatin1String("true") || item.text.trimmed() == u'1';
    if (integers.contains(item.type)) return item.text.trimmed().toLongLong();
    if (reals.contains(item.type)) return item.text.trimmed().toDouble();
    if (item.type == QLatin1String("dateTime")) {
        const QDateTime moment = QDateTime::fromString(item.text.trimmed(), Qt::ISODateWithMs);
        if (!moment.isValid()) throw invalidAnswer(QStringLiteral("fecha ") + item.text);
        return rtl::DateTime::fromDateTime(moment);
    }
    if (item.type == QLatin1String("base64Binary")) return QByteArray::fromBase64(item.text.toLatin1());
    // Untyped items and types not handled above, such as unsignedLong, keep their text untrimmed.
    return item.text;
}

std::optional<VariantList> arrayOf(const Element &parent, const QString &name)
{
    const Element *array = parent.child(name);
    if (!array || array->nil) return std::nullopt;
    return itemsOf(*array);
}

std::optional<TServiceResponse2> serviceResponseOf(const Element &parent, const QString &name)
{
    const Element *result = parent.child(name);
    if (!result || result->nil) return std::nullopt;
    return TServiceResponse2{textOf(*result, QStringLiteral("Especification")), integerOf(*result, QStringLiteral("ExitCode"))};
}

// The element names derive from the operation: for Translate the answer must be TranslateResponse,
// and its number is read from TranslateResult.
template <typename Response>
Response readArrayResponse(const QByteArray &envelope, const QString &operation)
{
    const Element answer = readBody(envelope);
    const Element &body = response(answer, operation + QStringLiteral("Response"));
    Response result;
    result.Result = integerOf(body, operation + QStringLiteral("Result"));
    result.pDataOUT = arrayOf(body, QStringLiteral("pDataOUT"));
    result.pStError = textOf(body, QStringLiteral("pStError"));
    return result;
}

} // namespace

QByteArray WriteRequest(const Translate &request)
{
    return envelope(QStringLiteral("Translate"), [&](QXmlStreamWriter &xml) { writeArray(xml, QStringLiteral("pDataIN"), request.pDataIN); });
}

// Diccionario derives from Translate, so this overload is what selects the operation name; the
// same request passed as a Translate reference would be sent as Translate.
QByteArray WriteRequest(const Diccionario &request)
{
    return envelope(QStringLiteral("Diccionario"),
                    [&](QXmlStreamWriter &xml) { writeArray(xml, QStringLiteral("pDataIN"), request.pDataIN); });
}

QByteArray WriteRequest(const GetEspecificactionByLenguage &request)
{
    return envelope(QStringLiteral("GetEspecificactionByLenguage"), [&](QXmlStreamWriter &xml) {
        writeText(xml, QStringLiteral("LangId"), request.LangId);
        writeText(xml, QStringLiteral("ProgramId"), request.ProgramId);
    });
}

QByteArray WriteRequest(const TranslateByAPI &request)
{
    return envelope(QStringLiteral("TranslateByAPI"), [&](QXmlStreamWriter &xml) {
        writeText(xml, QStringLiteral("Text"), request.Text);
        writeText(xml, QStringLiteral("Source"), request.Source);
        writeText(xml, QStringLiteral("Target"), request.Target);
    });
}

TranslateResponse ReadTranslateResponse(const QByteArray &envelope)
{
    return readArrayResponse<TranslateResponse>(envelope, QStringLiteral("Translate"));
}

DiccionarioResponse ReadDiccionarioResponse(const QByteArray &envelope)
{
    return readArrayResponse<DiccionarioResponse>(envelope, QStringLiteral("Diccionario"));
}

// A missing or nil result element leaves the record's member unset instead of raising.
GetEspecificactionByLenguageResponse ReadGetEspecificactionByLenguageResponse(const QByteArray &envelope)
{
    const Element answer = readBody(envelope);
    const Element &body = response(answer, QStringLiteral("GetEspecificactionByLenguageResponse"));
    return {serviceResponseOf(body, QStringLiteral("GetEspecificactionByLenguageResult"))};
}

TranslateByAPIResponse ReadTranslateByAPIResponse(const QByteArray &envelope)
{
    const Element answer = readBody(envelope);
    const Element &body = response(answer, QStringLiteral("TranslateByAPIResponse"));
    return {serviceResponseOf(body, QStringLiteral("TranslateByAPIResult"))};
}

} // namespace language
