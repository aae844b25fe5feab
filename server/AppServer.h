#pragma once
// The application server without its listener: one request body in, one answer body out.
#include "Outbox.h"
#include "Pool.h"
#include "Secrets.h"
#include "Settings.h"

#include <QCborMap>
#include <QHash>
#include <mutex>

namespace server {

class AppServer {
public:
    explicit AppServer(Settings settings);
    ~AppServer();

    const Settings &settings() const { return m_settings; }
    Pool &pool() { return m_pool; }
    Outbox &outbox() { return m_outbox; }

    // Brings the schema to this server's version (refusing a newer one); on PostgreSQL also the client role's
    // grants and policies, refusing to go on when the roles cannot keep clients apart.
    void createSchema();
    // What a PostgreSQL superuser runs once in the database.
    QString postgresSetup();
    // Whether the database answers a read now (GET /v1/health).
    bool databaseAnswers();
    // SIGHUP: reopens the database connections and reads the SMTP password file again.
    void reload();
    // Whether the token names a live session (checked before a large request is read).
    bool knowsSession(const QString &token);
    // Answers a CBOR request; failures answer {"error": message}. Writes the call's log line.
    QByteArray handle(const QByteArray &body, const QString &peer);
    // Answers a SOAP request of the translation service; `status` is 500 with a fault.
    QByteArray handleSoap(const QByteArray &body, const QString &peer, int &status);

private:
    QByteArray dispatch(struct Call &call, const QCborMap &request, QString &what);

    // Tokens found live lately, so that a kept-alive client's every call is not looked up twice
    // (the call itself checks its session again).
    std::mutex m_knownMutex;
    QHash<QString, qint64> m_knownUntil; // token digest -> steady clock milliseconds

    Settings m_settings;
    Pool m_pool;
    SecretBox m_secrets;
    Outbox m_outbox;
};

} // namespace server
