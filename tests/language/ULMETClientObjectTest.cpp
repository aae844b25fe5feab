// The translation service client against the application server's SOAP interface, and against a
// recording endpoint on the default address for what the server never answers (faults, other
// HTTP statuses).
#include "language/SoapEnvelope.h"
#include "language/ULMETClientObject.h"

#include "rtl/Exception.h"
#include "support/ServerSuite.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using language::TULMETClientObject;
using rtl::Variant;
using rtl::VarArrayOf;
using testsupport::TestServer;

namespace {

// The elements of an XML text in document order: namespace, local name, text of a leaf.
QStringList elements(const QByteArray &xml)
{
    // Each entry is the namespace and the local name, followed by the attributes as name=value.
    // Names come without their prefix, so the expected lists do not depend on the prefixes the
    // writer picks for them; attribute values such as b:string keep theirs. Namespace declarations
    // are not among the attributes.
    QStringList found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        found << reader.namespaceUri().toString() + u' ' + reader.name().toString();
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const auto &attribute : attributes) found.last() += u' ' + attribute.name().toString() + u'=' + attribute.value().toString();
    }
    // The loop also ends when the reader meets an error, so without this check malformed XML would
    // just give a shorter list.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return found;
}

// A loopback endpoint that records the request and answers as told: on the client's default port,
// or on any free one.
class RecordingEndpoint {
public:
    // The handler reads status and answer anew for every request, so a test can change them
    // between two calls of the client. It stores the body and the action before answering, and
    // they can be checked once the call has returned.
    explicit RecordingEndpoint(bool defaultPort)
    {
        m_http.Post("/SKWsUlmet.svc/soap", [this](const httplib::Request &request, httplib::Response &response) {
            body = QByteArray::fromStdString(request.body);
            action = QString::fromStdString(request.get_header_value("SOAPAction"));
            response.status = status;
            response.set_content(answer.toStdString(), "text/xml; charset=utf-8");
        });
        // bind_to_any_port returns the port it took, or a negative number on failure, hence the
        // test for a positive value. With the default port the number is fixed and only the
        // binding can fail.
        port = defaultPort ? 54310 : m_http.bind_to_any_port("127.0.0.1");
        bound = defaultPort ? m_http.bind_to_port("127.0.0.1", port) : port > 0;
        // The port is bound before the thread starts, so address() is already valid when the
        // constructor returns. If binding failed no thread is started, and the test has to look at
        // bound.
        if (bound) m_thread = std::thread([this] { m_http.listen_after_bind(); });
    }
    ~RecordingEndpoint()
    {
        // stop() makes the listening call return; the join then waits for the thread. A
        // std::thread destroyed while still joinable would end the program, and joinable() is
        // false when binding had failed.
        m_http.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/SKWsUlmet.svc/soap").arg(port); }

    bool bound = false;
    int port = 0;
    QByteArray body;
    QString action;
    int status = 200;
    QByteArray answer;

private:
    httplib::Server m_http;
    std::thread m_thread;
};

const QString tempuri = QStringLiteral("http://tempuri.org/");
const QString envelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString arrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");

} // namespace

TEST(SoapRequest, GetEspecificactionByLenguageWritesItsMembersInOrder)
{
    // The order matters as well as the names: LangId comes before ProgramId. In the second check
    // mid(3) drops the envelope, the body and the operation, leaving just the members, and the
    // unset language does not appear even as an empty element.
    EXPECT_EQ(elements(language::WriteRequest(language::GetEspecificactionByLenguage{"EN", "KNmVelso"})),
              QStringList({envelope + " Envelope", envelope + " Body", tempuri + " GetEspecificactionByLenguage",
                           tempuri + " LangId", tempuri + " ProgramId"}));
    // Only the members set are written.
    EXPECT_EQ(elements(language::WriteRequest(language::GetEspecificactionByLenguage{std::nullopt, "KNmVelso"})).mid(3),
              QStringList({tempuri + " ProgramId"}));
}

TEST(SoapRequest, AnArrayOfAnyTypeNamesItsItemsAnyType)
{
    language::Translate request;
    // One item of each kind: text, number and null. The int 5 goes out as a long, and the null
    // carries the nil mark instead of a type.
    request.pDataIN = rtl::VariantList{"hola", 5, Variant::null()};
    EXPECT_EQ(elements(language::WriteRequest(request)).mid(2),
              QStringList({tempuri + " Translate", tempuri + " pDataIN", arrays + " anyType type=b:string",
                           arrays + " anyType type=b:long", arrays + " anyType nil=true"}));
}

class ServiceClient : public testsupport::ServerSuite {
protected:
    static QString address() { return "http://" + server->address() + "/SKWsUlmet.svc/soap"; }
};

TEST_F(ServiceClient, TranslationDocumentHandsOverTheDocumentOfTheLanguageAndProgram)
{
    TULMETClientObject client(address());
    Variant out;
    // Filled beforehand to show that a successful call empties it.
    QString error = "previous";
    // Language and program are written in a different case here than in the other tests, and the
    // document must still be found. Result 0 means success, and the document is the single element
    // of the answer.
    ASSERT_EQ(client.TranslationDocument(VarArrayOf({"en", "KNMVELSO"}), out, error), 0) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(out.toArray().size(), 1);
    EXPECT_TRUE(out.toArray()[0].toString().contains("\"traducciones\""));
}

TEST_F(ServiceClient, ALanguageWithoutDocumentIsAnEmptyOneElementAnswer)
{
    TULMETClientObject client(address());
    Variant out;
    QString error;
    // No document for a language is not an error: the result is 0, the error text is empty, and
    // the answer still has its one element, without text.
    EXPECT_EQ(client.TranslationDocument(VarArrayOf({"ES", "KNmVelso"}), out, error), 0);
    ASSERT_EQ(out.toArray().size(), 1);
    EXPECT_TRUE(rtl::VarToStr(out.toArray()[0]).isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(ServiceClient, FewerThanTwoElementsFail)
{
    TULMETClientObject client(address());
    // An array that is too short, a plain text that is no array and an unset value must all give
    // result 1 with a message. Out and error are declared inside the loop so that values from the
    // previous input cannot satisfy the checks.
    for (const Variant &in : {VarArrayOf({"EN"}), Variant("EN"), Variant()}) {
        Variant out;
        QString error;
        EXPECT_EQ(client.TranslationDocument(in, out, error), 1);
        EXPECT_FALSE(error.isEmpty());
        // Even a failed call hands back a one-element array, so a caller can read element 0
        // without looking at the result first.
        EXPECT_EQ(out.toArray().size(), 1);
    }
}

TEST_F(ServiceClient, TheOtherOperationsSayTheServerHasNoOutsideTranslation)
{
    TULMETClientObject client(address());
    Variant out;
    QString error;
    // The server answers these operations with a refusal that arrives as result 1 and its text,
    // and out is an array all the same.
    EXPECT_EQ(client.Traducir(VarArrayOf({"hola", "ES", "EN"}), out, error), 1);
    EXPECT_EQ(error, "Este servidor no ofrece una interfaz de traducción externa");
    EXPECT_TRUE(out.isArray());
    EXPECT_EQ(client.Diccionario(VarArrayOf({"EN"}), out, error), 1);
    EXPECT_EQ(error, "Este servidor no ofrece una interfaz de traducción externa");
}

TEST_F(ServiceClient, DocumentsAreWrittenByAdministratorsOnly)
{
    const rpc::Change document{rpc::ChangeKind::Insert, {},
                               {{"COD_LANG", "FR"}, {"COD_PROG", "KNmVelso"}, {"DOC_TRAD", R"({"texto": {}})"}}};
    // A change can be refused in two ways: as a rejected record in the answer or as an exception.
    // Both are turned into their message, so an empty text means that the change was accepted.
    const auto refusal = [](rpc::Client &client, const rpc::Change &change) {
        try {
            const auto rejected = client.apply("DtsPGnTradu", "SELECT * FROM GN_TRADU", {change});
            return rejected.isEmpty() ? QString() : rejected[0].message;
        } catch (const rtl::Exception &e) {
            return e.message();
        }
    };
    EXPECT_FALSE(refusal(*server->login(TestServer::Supervisor).client, document).isEmpty());
    EXPECT_EQ(refusal(*server->login(TestServer::Admin).client, document), "");
    Variant out;
    QString error;
    // The row was written through the data interface and is read back here through the SOAP
    // service, so both must work on the same table.
    EXPECT_EQ(TULMETClientObject(address()).TranslationDocument(VarArrayOf({"FR", "KNmVelso"}), out, error), 0);
    EXPECT_EQ(rtl::VarToStr(out.toArray().value(0)), R"({"texto": {}})");
}

TEST(ServiceEndpoint, AnEmptyAddressGoesToTheDefaultLocalAddress)
{
    // The default address is one fixed port: the run of the PostgreSQL variant would race this one for it.
    if (qEnvironmentVariable("PRAVEL_TEST_ENGINE") == QLatin1String("pg")) GTEST_SKIP() << "no database involved";
    RecordingEndpoint endpoint(true);
    // Another process may hold the fixed port, which says nothing about the client, so the test is
    // skipped and does not fail.
    if (!endpoint.bound) GTEST_SKIP() << "port 54310 is in use";
    endpoint.answer = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>
        <GetEspecificactionByLenguageResponse xmlns="http://tempuri.org/"><GetEspecificactionByLenguageResult
          xmlns:a="http://schemas.datacontract.org/2004/07/Vindara.Ulmet.Common"><a:Especification>{}</a:Especification>
          <a:ExitCode>0</a:ExitCode></GetEspecificactionByLenguageResult></GetEspecificactionByLenguageResponse>
        </s:Body></s:Envelope>)";
    TULMETClientObject client;
    Variant out;
    QString error;
    // The language is given as the number 7 and has to arrive as the text 7 in LangId. The
    // document is taken from the Especification element.
    ASSERT_EQ(client.TranslationDocument(VarArrayOf({7, "KNmVelso"}), out, error), 0) << error.toStdString();
    EXPECT_EQ(rtl::VarToStr(out.toArray().value(0)), "{}");
    // The action is sent with its quotes, as SOAP 1.1 writes the header value.
    EXPECT_EQ(endpoint.action, "\"http://tempuri.org/IKWsUlmet/GetEspecificactionByLenguage\"");
    EXPECT_TRUE(endpoint.body.contains("<LangId>7</LangId><ProgramId>KNmVelso</ProgramId>")) << endpoint.body.toStdString();

    // A non-zero exit code leaves the document empty.
    endpoint.answer.replace("<a:ExitCode>0<", "<a:ExitCode>3<");
    // Exit code 3 does not turn the call into a failure: the result stays 0 and no error text is
    // set. Only the document is missing, just as for a language that has none.
    EXPECT_EQ(client.TranslationDocument(VarArrayOf({7, "KNmVelso"}), out, error), 0);
    EXPECT_TRUE(out.toArray().value(0).isEmpty());
    EXPECT_TRUE(error.isEmpty());
}

TEST(ServiceEndpoint, FaultsAndTransportErrorsAreResultOneWithTheirText)
{
    RecordingEndpoint endpoint(false);
    ASSERT_TRUE(endpoint.bound);
    TULMETClientObject client(endpoint.address());
    Variant out;
    QString error;
    // SOAP 1.1 sends faults with HTTP status 500, so the client has to read the body in spite of
    // the status to get at the fault text.
    endpoint.status = 500;
    endpoint.answer = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>
        <faultcode>s:Server</faultcode><faultstring>Idioma no soportado</faultstring></s:Fault></s:Body></s:Envelope>)";
    EXPECT_EQ(client.TranslationDocument(VarArrayOf({"EN", "KNmVelso"}), out, error), 1);
    EXPECT_EQ(error, "Idioma no soportado");
    EXPECT_EQ(out.toArray().size(), 1);
    // The endpoint still gives the same fault, so this shows that another operation reports it in
    // the same way.
    EXPECT_EQ(client.Traducir(VarArrayOf({"hola"}), out, error), 1);
    EXPECT_EQ(error, "Idioma no soportado");

    // This body is not XML, so there is no fault text to take and the message has to name the
    // status instead.
    endpoint.status = 404;
    endpoint.answer = "not here";
    EXPECT_EQ(client.Diccionario(VarArrayOf({"EN"}), out, error), 1);
    EXPECT_TRUE(error.contains("404")) << error.toStdString();

    // Nothing is expected to listen on this port, so the call fails before there is an HTTP
    // answer. Just the start of the message is compared, as the rest may hold details of the
    // connection error.
    TULMETClientObject down("http://127.0.0.1:" + QString::number(testsupport::FreePort()) + "/SKWsUlmet.svc/soap");
    EXPECT_EQ(down.TranslationDocument(VarArrayOf({"EN", "KNmVelso"}), out, error), 1);
    EXPECT_TRUE(error.startsWith("No se pudo comunicar con el servicio de traducción")) << error.toStdString();
}
