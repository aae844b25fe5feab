#pragma once
// Mail the server sends on behalf of its users: queued in the database by the request, delivered
// over SMTP by a sender thread that retries with growing pauses.
#include "BackgroundThread.h"
#include "Pool.h"
#include "Settings.h"

namespace server {

struct Mail {
    int company = 0;
    QString program;
    QString user;
    QString recipient;
    QString subject;
    QString body;
    double employee = 0;
    QString contract;
};

class Outbox {
public:
    Outbox(Pool &pool, SmtpSettings settings);
    ~Outbox();

    // Stores the mail for delivery and answers its number. Raises on an unusable recipient.
    qint64 queue(Database &db, const Mail &mail);
    // Starts delivering (only when an SMTP server is configured).
    void start();
    void stop();
    // Delivers what is due now, without the sender thread, until nothing is left due (only when
    // an SMTP server is configured): a command that queued mail and stops.
    void deliverPending();
    // Reads the SMTP password file again (an administrator changed it).
    void readPassword();

private:
    void run();
    int deliverDue();
    QString deliver(const rtl::VariantList &row) const; // answers the failure, empty when sent

    Pool &m_pool;
    SmtpSettings m_settings;
    QString m_password;
    mutable std::mutex m_passwordMutex;
    BackgroundThread m_sender;
};

} // namespace server
