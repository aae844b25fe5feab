#pragma once
// Everything one request works with: its database connection, the caller's session, the
// server's settings and services.
#include "Database.h"
#include "Secrets.h"
#include "Sessions.h"
#include "Settings.h"

namespace server {

class Outbox;

struct Call {
    Database &db;
    const Settings &settings;
    const SecretBox &secrets;
    Outbox &outbox;
    QString peer;
    std::optional<Session> session;
    QString issuedToken; // set by a login: the session token the answer carries
    QString logUser;

    const Session &requireSession() const;
    // Whether host[:port] names this server (empty: this one).
    bool isThisServer(const QString &address) const;
};

} // namespace server
