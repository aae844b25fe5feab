/*
 * Holds the identity of an application server and opens the connection when AppServer() is first
 * asked for. The client and the server object built on it are made together in connect() and
 * dropped together in setConnected(false). Setters that change the identity disconnect first, so
 * the next use connects with the new values. ApplySessionServer loads a whole set of them from the
 * session.
 */
#include "SDCOMConnection.h"

#include "ComClassRegistry.h"
#include "rpc/CborInput.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"

#include <QCborValue>
#include <QRegularExpression>

namespace data {

namespace {
const QChar CR(13);

// A CBOR map of any content counts as an answer. The HTTP status is not judged, it just goes into
// the error text.
void probe(rpc::Client &client)
{
    const QCborMap greeting{{QStringLiteral("op"), QStringLiteral("connect")}};
    long status = 0;
    const QByteArray answer = client.post(QCborValue(greeting).toCbor(), &status);
    const std::optional<QCborValue> decoded = rpc::decodeCbor(answer);
    if (!decoded || !decoded->isMap())
        throw rtl::Exception(QStringLiteral("Respuesta no válida del servidor de aplicaciones %1 (HTTP %2)")
                                 .arg(client.url())
                                 .arg(status));
}

QUuid parseClassId(const QString &text)
{
    // QUuid::fromString also accepts text without braces and answers a null identifier for
    // malformed text, so the strict form is checked first.
    static const QRegularExpression registryForm(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    if (!registryForm.match(text).hasMatch())
        throw rtl::EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return QUuid::fromString(text);
}
} // namespace

SDCOMConnection::SDCOMConnection(QObject *owner) : QObject(owner) {}

SDCOMConnection::~SDCOMConnection() = default;

void SDCOMConnection::setComputerName(const QString &name)
{
    if (name == m_computerName)
        return;
    setConnected(false);
    m_computerName = name;
}

void SDCOMConnection::setServerGUID(const QString &guid)
{
    if (guid == m_serverGUID)
        return;
    setConnected(false);
    m_serverGUID = guid;
}

void SDCOMConnection::setServerName(const QString &name)
{
    if (name == m_serverName)
        return;
    setConnected(false);
    m_serverName = name;
}

QString SDCOMConnection::ServerGUIDNet() const
{
    if (m_serverGUIDNet.data1 == 0 && m_serverGUIDNet.data2 == 0 && m_serverGUIDNet.data3 == 0)
        return QString();
    return m_serverGUIDNet.toString(QUuid::WithBraces).toUpper();
}

void SDCOMConnection::setServerGUIDNet(const QString &guid)
{
    // Disconnects even when the identifier stays the same, unlike the other setters.
    setConnected(false);
    if (guid.isEmpty()) {
        m_serverGUIDNet = QUuid();
        return;
    }
    // Malformed text throws before the assignment, so the old identifier stays, though the
    // connection is already closed.
    m_serverGUIDNet = parseClassId(guid);
    const QString progId = ComClassRegistry::ProgIdOf(m_serverGUIDNet);
    // An identifier that is not registered leaves the name as it was.
    if (!progId.isEmpty())
        m_serverNameNet = progId;
}

void SDCOMConnection::setServerNameNet(const QString &name)
{
    if (name == m_serverNameNet)
        return;
    setConnected(false);
    // The name decides the identifier: a name that is not registered replaces the previous one
    // with a null identifier.
    m_serverGUIDNet = ComClassRegistry::ClassIdOf(name);
    m_serverNameNet = name;
}

void SDCOMConnection::setConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (connected) {
        connect();
    } else {
        // The server object refers to the client, so it goes first.
        m_appServer.reset();
        m_client.reset();
    }
}

data::AppServer &SDCOMConnection::AppServer()
{
    // Does nothing when already connected. The reference answered is valid until the next
    // disconnect.
    setConnected(true);
    return *m_appServer;
}

// Connecting proves that an application server answers at the address in its own protocol;
// logging in is the caller's next step.
void SDCOMConnection::connect()
{
    try {
        // Stays local until the probe succeeds, so a failed attempt leaves no half-open connection
        // in the members.
        auto client = std::make_unique<rpc::Client>(m_computerName);
        client->setServer(m_serverName, m_serverGUID);
        probe(*client);
        m_client = std::move(client);
        m_appServer = std::make_unique<data::AppServer>(*m_client);
    } catch (const rtl::Exception &e) {
        throw rtl::Exception(failureText(e.message()));
    }
}

QString SDCOMConnection::failureText(const QString &reason) const
{
    QString text = QStringLiteral("SDCOM ") + Name() + QStringLiteral(". Non successful connection Server!") + CR + CR;
    // A blank computer name is reported as LocalMachine.
    if (!m_computerName.trimmed().isEmpty())
        text += QStringLiteral("ComputerName: ") + m_computerName;
    else
        text += QStringLiteral("ComputerName: LocalMachine");
    text += CR + QStringLiteral("Server Name: ") + m_serverName + CR + CR;
    text += QStringLiteral("Error message:") + CR + reason;
    return text;
}

void ApplySessionServer(SDCOMConnection &connection, const rtl::SessionGlobals &session)
{
    connection.setComputerName(session.gStServidor);
    connection.setServerGUID(session.gStServerGUID);
    connection.setServerName(session.gStServerName);
    connection.setServerGUIDNet(QString());
    connection.setServerNameNet(QString());
    connection.setPublicKeyToken(QString());
    // For DCOM the first set of values stands; with any other protocol the .NET identity
    // overwrites it and the computer name is cleared.
    if (session.gStProtocolo == QLatin1String("DCOM"))
        return;
    connection.setComputerName(QString());
    connection.setServerGUID(session.gStServerGUIDNet);
    connection.setServerName(session.gStServerNameNet);
    connection.setServerGUIDNet(session.gStServerGUIDNet);
    // Comes after the identifier, which may already have brought in this name from the registry;
    // then nothing changes here. A different name brings its own registered identifier.
    connection.setServerNameNet(session.gStServerNameNet);
    connection.setPublicKeyToken(session.gStPublicKeyToken);
}

} // namespace data
