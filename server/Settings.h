#pragma once
// What the command line (or the settings file) tells the server.
#include <QString>

namespace server {

struct SmtpSettings {
    QString url;          // smtp://host:port (STARTTLS when security is "starttls") or smtps://host:port
    QString security = QStringLiteral("starttls"); // starttls, ssl or none
    QString user;
    QString passwordFile; // the SMTP password is read from this file, never from the command line
    QString from;
    QString caFile;
    int maxAttempts = 5;
    int firstRetrySeconds = 30;
};

struct Settings {
    QString database;
    QString listen = QStringLiteral("127.0.0.1:8211");
    QString tlsCert;
    QString tlsKey;
    QString keyFile;      // the key that seals mailbox passwords
    QString demoPassword = QStringLiteral("pravel");
    int threads = 32;
    int sessionHours = 12;
    SmtpSettings smtp;
};

} // namespace server
