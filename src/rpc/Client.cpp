/*
 * Builds each remote call as a CBOR map, posts it to the server's /v1/call path and passes the
 * answer bytes to the decoders of Answers.h. exchange() adds the server and session entries, then
 * post() sends the bytes through HttpSession and raises transport failures. callMethod() and
 * apply() go through call(), which also adopts a session token found in the answer. open() and
 * openRows() share openAnswer(), which bypasses call() and so leaves m_session alone. Set the
 * server ids before the first request, since they are copied into each one as it is built.
 */
#include "Client.h"

#include "Answers.h"
#include "rtl/Exception.h"

#include <curl/curl.h>

namespace rpc {

// Reduces the address to scheme, host and port without a trailing slash, so that post() can append
// its path. Srv/ behind an upper-case HTTPS prefix gives scheme https, host Srv and port 8211;
// srv:90 with tls keeps port 90 under https.
static QString baseUrl(QString address, bool tls)
{
    address = address.trimmed();
    QString scheme = QStringLiteral("http");
    for (const char *prefix : {"https://", "http://"}) {
        if (address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            scheme = QString::fromLatin1(prefix).chopped(3);
            address = address.mid(int(qstrlen(prefix)));
        }
    }
    if (tls)
        scheme = QStringLiteral("https");
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    // Tested after the prefix and slashes are gone, so an address that is only a scheme also falls
    // back to the local host.
    if (address.isEmpty())
        address = QStringLiteral("127.0.0.1");
    // A bracketed IPv6 host has colons of its own, so only "]:" proves a port: [::1] gets :8211
    // appended, [::1]:90 stays as it is.
    const bool bracketed = address.startsWith(QLatin1Char('['));
    const bool hasPort = bracketed ? address.contains(QLatin1String("]:")) : address.contains(QLatin1Char(':'));
    if (!hasPort)
        address += QStringLiteral(":%1").arg(DefaultPort);
    return scheme + QStringLiteral("://") + address;
}

Client::Client(const QString &address, bool tls) : m_http(std::make_unique<HttpSession>()), m_url(baseUrl(address, tls)) {}

Client::~Client() = default;

std::unique_ptr<Client> Client::sibling() const
{
    // m_url already carries scheme and port, so baseUrl() returns it unchanged and https survives
    // without the tls flag. The other settings are copied as they stand now; a token that either
    // client receives later does not reach the other.
    auto client = std::make_unique<Client>(m_url);
    client->setServer(m_progId, m_classId);
    client->m_session = m_session;
    client->m_caFile = m_caFile;
    client->m_timeoutMs = m_timeoutMs;
    client->m_maxAnswerBytes = m_maxAnswerBytes;
    return client;
}

void Client::setServer(const QString &progId, const QString &classId)
{
    m_progId = progId;
    m_classId = classId;
}

// The sentence says what happened in Spanish; libcurl's own text follows as the detail.
rtl::Exception Client::transportError(int code, const QString &detail) const
{
    QString sentence;
    switch (CURLcode(code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: sentence = QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1"); break;
    case CURLE_OPERATION_TIMEDOUT: sentence = QStringLiteral("El servidor de aplicaciones %1 no respondió a tiempo"); break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: sentence = QStringLiteral("Se perdió la conexión con el servidor de aplicaciones %1"); break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        sentence = QStringLiteral("No se pudo establecer una conexión segura con el servidor de aplicaciones %1");
        break;
    default: sentence = QStringLiteral("No se pudo comunicar con el servidor de aplicaciones %1"); break;
    }
    return rtl::Exception(sentence.arg(m_url) + QStringLiteral(" (%1)").arg(detail));
}

QByteArray Client::post(const QByteArray &body, long *status)
{
    HttpPost request{(m_url + QStringLiteral("/v1/call")).toUtf8(),
                     {"Content-Type: application/cbor", "Accept: application/cbor"},
                     body,
                     m_timeoutMs,
                     m_maxAnswerBytes,
                     m_caFile.toUtf8()};
    // The server checks the session before it reads a large body.
    if (!m_session.isEmpty())
        request.headers.append("X-Pravel-Session: " + m_session.toUtf8());
    const HttpAnswer answer = m_http->post(request);
    // HttpSession leaves curlCode at 0 for an oversized answer, so without this test the cut-off
    // body would be returned as if complete.
    if (answer.tooLong)
        throw rtl::Exception(QStringLiteral("La respuesta del servidor de aplicaciones %1 supera %2 bytes")
                                 .arg(m_url).arg(m_maxAnswerBytes));
    if (answer.curlCode != 0)
        throw transportError(answer.curlCode, answer.curlError);
    // An HTTP error status raises nothing here; the body still goes to the caller, which puts the
    // status in its invalid-answer text.
    if (status)
        *status = answer.status;
    return answer.body;
}

QByteArray Client::exchange(QCborMap request, long &status)
{
    request[QStringLiteral("server")] =
        QCborMap{{QStringLiteral("progId"), m_progId}, {QStringLiteral("classId"), m_classId}};
    if (!m_session.isEmpty())
        request[QStringLiteral("session")] = m_session;
    return post(QCborValue(request).toCbor(), &status);
}

// Built but not thrown: callers pass it to the decoder together with the body, because the URL and
// HTTP status are known only on this side.
rtl::Exception Client::invalidAnswer(long status) const
{
    return rtl::Exception(QStringLiteral("Respuesta no válida del servidor de aplicaciones %1 (HTTP %2)").arg(m_url).arg(status));
}

QCborMap Client::call(QCborMap request)
{
    long status = 0;
    // A statement of its own, because status must be filled before invalidAnswer() reads it;
    // arguments of a single call have no fixed order of evaluation.
    const QByteArray body = exchange(std::move(request), status);
    const QCborMap map = decodeCallAnswer(body, invalidAnswer(status));
    // An answer without the key keeps the current token; one with an empty token clears it, and
    // exchange() then stops sending a session.
    if (map.contains(QStringLiteral("session")))
        m_session = map.value(QStringLiteral("session")).toString();
    return map;
}

rtl::Variant Client::callMethod(const QString &method, rtl::VariantList &args)
{
    const QCborMap answer = call({{QStringLiteral("op"), QStringLiteral("method")},
                                  {QStringLiteral("method"), method},
                                  {QStringLiteral("args"), toCbor(args)}});
    return methodResult(answer, args);
}

QByteArray Client::openAnswer(const QString &provider, const QString &sql, const QList<Param> &params, long &status)
{
    QCborArray wireParams;
    for (const Param &p : params)
        wireParams.append(toCbor(p));
    return exchange({{QStringLiteral("op"), QStringLiteral("open")},
                     {QStringLiteral("provider"), provider},
                     {QStringLiteral("sql"), sql},
                     {QStringLiteral("params"), wireParams}},
                    status);
}

OpenResult Client::open(const QString &provider, const QString &sql, const QList<Param> &params)
{
    long status = 0;
    QByteArray body = openAnswer(provider, sql, params, status);
    return decodeOpenAnswer(std::move(body), invalidAnswer(status));
}

OpenRows Client::openRows(const QString &provider, const QString &sql, const QList<Param> &params)
{
    long status = 0;
    QByteArray body = openAnswer(provider, sql, params, status);
    return decodeOpenRows(std::move(body), invalidAnswer(status));
}

QList<ApplyError> Client::apply(const QString &provider, const QString &sql, const QList<Change> &changes,
                                int maxErrors)
{
    // Keep the order of the changes: ApplyError::index refers to a position in this list.
    QCborArray delta;
    for (const Change &c : changes)
        delta.append(toCbor(c));
    return applyErrors(call({{QStringLiteral("op"), QStringLiteral("apply")},
                             {QStringLiteral("provider"), provider},
                             {QStringLiteral("sql"), sql},
                             {QStringLiteral("delta"), delta},
                             {QStringLiteral("maxErrors"), maxErrors}}));
}

} // namespace rpc
