#pragma once
// The module's one link to the application server. ComputerName is host[:port] (or an http(s)
// URL); empty means this machine on the default port. ServerName and ServerGUID name the remote
// data module on that server. ServerGUIDNet, ServerNameNet and PublicKeyToken are the identity of
// the local (.NET) application server; they are kept in step through ComClassRegistry.
#include "AppServer.h"

#include <QObject>
#include <QUuid>
#include <memory>

namespace rtl {
struct SessionGlobals;
}

namespace data {

class SDCOMConnection : public QObject {
    Q_OBJECT
public:
    explicit SDCOMConnection(QObject *owner = nullptr);
    ~SDCOMConnection() override;

    QString Name() const { return objectName(); }

    const QString &ComputerName() const { return m_computerName; }
    void setComputerName(const QString &name);
    const QString &ServerGUID() const { return m_serverGUID; }
    void setServerGUID(const QString &guid);
    const QString &ServerName() const { return m_serverName; }
    void setServerName(const QString &name);

    // Empty when the first eight bytes of the identifier are zero, else its registry form.
    QString ServerGUIDNet() const;
    // Empty: all zeros; otherwise the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", or
    // EConvertError. A registered class gives its program identifier to ServerNameNet.
    void setServerGUIDNet(const QString &guid);
    const QString &ServerNameNet() const { return m_serverNameNet; }
    void setServerNameNet(const QString &name);
    const QString &PublicKeyToken() const { return m_publicKeyToken; }
    void setPublicKeyToken(const QString &token) { m_publicKeyToken = token; }

    bool Connected() const { return bool(m_appServer); }
    // Connecting checks that an application server answers at ComputerName; on failure it raises
    // an error that names the computer and the server tried. Disconnecting forgets the session
    // of the login, as releasing the remote data module does: a new connection logs in again.
    void setConnected(bool connected);
    void Open() { setConnected(true); }
    void Close() { setConnected(false); }

    // The dispatch interface; connects first when needed.
    data::AppServer &AppServer();

private:
    void connect();
    QString failureText(const QString &reason) const;

    QString m_computerName;
    QString m_serverGUID;
    QString m_serverName;
    QUuid m_serverGUIDNet;
    QString m_serverNameNet;
    QString m_publicKeyToken;
    std::unique_ptr<rpc::Client> m_client;
    std::unique_ptr<data::AppServer> m_appServer;
};

// Points the connection at the application server of the session: the COM server on the
// session's computer when the protocol is exactly "DCOM", else the local (.NET) server. Does not
// connect.
void ApplySessionServer(SDCOMConnection &connection, const rtl::SessionGlobals &session);

} // namespace data
