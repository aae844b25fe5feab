/*
 * Answers SOAP requests about translation documents. The request body is first reduced to an
 * operation name and a flat map of its parameters; the name then picks the reply. Only the
 * document lookup touches the database, while the other known operations get fixed refusals in the
 * shape of a normal response. Errors are thrown as exceptions from any depth and become a fault in
 * one place, answerTranslationRequest. Replies and faults alike are written through envelope(),
 * which takes the inner part as a callback.
 */
#include "TranslationService.h"

#include "rtl/Exception.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>

namespace server {

namespace {

const QString envelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString serviceNs = QStringLiteral("http://tempuri.org/");
const QString commonNs = QStringLiteral("http://schemas.datacontract.org/2004/07/Vindara.Ulmet.Common");
const QString arraysNs = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
const QString instanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

const QString noOutsideInterface = QStringLiteral("Este servidor no ofrece una interfaz de traducción externa");

// The operation element of the body and the texts of its child elements.
struct SoapRequest {
    QString operation;
    QHash<QString, QString> members;
};

// Walks the envelope with a pull parser, skipping whatever precedes the Body, such as a Header.
// Reading stops after the first operation element, so nothing behind it is looked at.
SoapRequest readRequest(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    SoapRequest request;
    if (!xml.readNextStartElement() || xml.namespaceUri() != envelopeNs || xml.name() != QLatin1String("Envelope"))
        throw rtl::Exception(QStringLiteral("Se esperaba un sobre SOAP 1.1"));
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != envelopeNs || xml.name() != QLatin1String("Body")) {
            xml.skipCurrentElement();
            continue;
        }
        // An empty Body leaves the operation empty, which the check at the end reports.
        if (!xml.readNextStartElement()) break;
        if (xml.namespaceUri() != serviceNs) throw rtl::Exception(QStringLiteral("Operación de otro espacio de nombres"));
        request.operation = xml.name().toString();
        // Parameters are keyed by local name, whatever their namespace; a repeated one keeps its
        // last value, and text inside nested elements is dropped.
        while (xml.readNextStartElement())
            request.members.insert(xml.name().toString(), xml.readElementText(QXmlStreamReader::SkipChildElements));
        break;
    }
    // The loops above end on a parse error just as on a closing tag, so this check has to come
    // before the result is believed.
    if (xml.hasError()) throw rtl::Exception(QStringLiteral("Solicitud SOAP mal formada: ") + xml.errorString());
    if (request.operation.isEmpty()) throw rtl::Exception(QStringLiteral("La solicitud SOAP no nombra una operación"));
    return request;
}

using Members = std::function<void(QXmlStreamWriter &)>;

QByteArray envelope(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    // Called before the start element, this declares the prefix on the Envelope that follows.
    xml.writeNamespace(envelopeNs, QStringLiteral("s"));
    xml.writeStartElement(envelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(envelopeNs, QStringLiteral("Body"));
    body(xml);
    // Closes the Body and Envelope still open here.
    xml.writeEndDocument();
    return bytes;
}

QByteArray response(const QString &operation, const Members &members)
{
    return envelope([&](QXmlStreamWriter &xml) {
        // Makes the service namespace the default one, so the response element and its children
        // are written without a prefix.
        xml.writeDefaultNamespace(serviceNs);
        xml.writeStartElement(serviceNs, operation + QStringLiteral("Response"));
        members(xml);
        xml.writeEndElement();
    });
}

QByteArray fault(const QString &text)
{
    return envelope([&](QXmlStreamWriter &xml) {
        xml.writeStartElement(envelopeNs, QStringLiteral("Fault"));
        // The code is a qualified name inside text, which the writer does not track: its prefix
        // has to match the one envelope() declares.
        xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("s:Client"));
        xml.writeTextElement(QStringLiteral("faultstring"), text);
        xml.writeEndElement();
    });
}

void writeServiceResponse(QXmlStreamWriter &xml, const QString &name, const QString &especification, int exitCode)
{
    xml.writeStartElement(serviceNs, name);
    // Following writeStartElement, the declaration lands on the element just opened, not on its
    // first child.
    xml.writeNamespace(commonNs, QStringLiteral("a"));
    xml.writeTextElement(commonNs, QStringLiteral("Especification"), especification);
    xml.writeTextElement(commonNs, QStringLiteral("ExitCode"), QString::number(exitCode));
    xml.writeEndElement();
}

// Translate and Diccionario: this server holds documents only.
QByteArray refusedArrayCall(const QString &operation)
{
    return response(operation, [&](QXmlStreamWriter &xml) {
        xml.writeTextElement(serviceNs, operation + QStringLiteral("Result"), QStringLiteral("1"));
        // The output array is written as an empty element, present but without items.
        xml.writeStartElement(serviceNs, QStringLiteral("pDataOUT"));
        xml.writeNamespace(arraysNs, QStringLiteral("b"));
        xml.writeNamespace(instanceNs, QStringLiteral("i"));
        xml.writeEndElement();
        xml.writeTextElement(serviceNs, QStringLiteral("pStError"), noOutsideInterface);
    });
}

// The document of the language and program; ExitCode 1 when there is none.
QByteArray especification(Pool &pool, const SoapRequest &request)
{
    auto db = pool.acquire();
    // Both sides are upper-cased, so case does not matter, but only the request's values are
    // trimmed. They are bound as parameters; arg() inserts nothing but the placeholders.
    const ResultSet found = db->query(
        QStringLiteral("SELECT DOC_TRAD FROM GN_TRADU WHERE UPPER(COD_LANG) = UPPER(%1) AND UPPER(COD_PROG) = UPPER(%2)")
            .arg(db->placeholder(1), db->placeholder(2)),
        {request.members.value(QStringLiteral("LangId")).trimmed(), request.members.value(QStringLiteral("ProgramId")).trimmed()});
    const QString document = found.rows.isEmpty() ? QString() : found.rows[0][0].toString();
    return response(QStringLiteral("GetEspecificactionByLenguage"), [&](QXmlStreamWriter &xml) {
        // The exit code depends on whether a row exists, not on its content: a row with an empty
        // document still answers 0.
        writeServiceResponse(xml, QStringLiteral("GetEspecificactionByLenguageResult"), document, found.rows.isEmpty() ? 1 : 0);
    });
}

} // namespace

SoapAnswer answerTranslationRequest(Pool &pool, const QByteArray &body)
{
    SoapAnswer answer;
    try {
        const SoapRequest request = readRequest(body);
        // Set before the dispatch, so an unknown operation is still named in the answer; a request
        // that cannot be read leaves it empty.
        answer.operation = request.operation;
        if (request.operation == QLatin1String("GetEspecificactionByLenguage"))
            answer.body = especification(pool, request);
        else if (request.operation == QLatin1String("Translate") || request.operation == QLatin1String("Diccionario"))
            answer.body = refusedArrayCall(request.operation);
        else if (request.operation == QLatin1String("TranslateByAPI"))
            answer.body = response(request.operation, [](QXmlStreamWriter &xml) {
                writeServiceResponse(xml, QStringLiteral("TranslateByAPIResult"), QString(), 1);
            });
        else
            throw rtl::Exception(QStringLiteral("Operación desconocida: ") + request.operation);
        answer.outcome = QStringLiteral("ok");
    } catch (const std::exception &error) {
        const QString text = rtl::ExceptionMessage(error);
        answer.body = fault(text);
        // SOAP 1.1 over HTTP requires status 500 with a fault, also when the client caused it.
        answer.status = 500;
        answer.outcome = QStringLiteral("error: ") + text;
    }
    return answer;
}

QString translationServiceAddress(const Settings &settings)
{
    // The listen setting is used as it stands, so a wildcard address there would appear in the
    // result.
    return (settings.tlsCert.isEmpty() ? QStringLiteral("http://") : QStringLiteral("https://")) + settings.listen
           + QStringLiteral("/SKWsUlmet.svc/soap");
}

} // namespace server
