#pragma once
// What the command line (or the settings file) tells the server.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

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

struct ReminderSettings {
    QList<int> thresholds{5, 2, 0}; // working days before a limit at which a reminder goes out
    QTime at;                       // the daily run of the serving server; invalid: none
};

struct Settings {
    QString database;
    QString clientDatabase; // PostgreSQL: URL of the role client SQL runs as (default: user "<owner>_client")
    QString listen = QStringLiteral("127.0.0.1:8211");
    QString tlsCert;
    QString tlsKey;
    QString keyFile;      // the key that seals mailbox passwords
    QString demoPassword = QStringLiteral("pravel");
    int threads = 128;          // request threads at most; idle ones end
    int sessionHours = 12;
    int statementSeconds = 30;  // time limit of a client statement
    int maxAnswerMb = 256;      // an answer bigger than this is refused
    int maxRequestMb = 16;      // body of a call with a session (a login's is far smaller)
    int connectionsPerClient = 64; // connections of one client address served at once
    QStringList relayServers;   // host:port of the servers Set_Appserver may name
    SmtpSettings smtp;
    ReminderSettings reminders;
};

} // namespace server
