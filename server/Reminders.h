#pragma once
// Reminder mails of the declarations' deadlines, through the outbox: once per declaration,
// deadline and threshold, to the employee and to the company's human-resources addresses, from
// the company's template of type kReminderMailType kept with the notice templates.
#include "BackgroundThread.h"
#include "Outbox.h"
#include "Pool.h"
#include "Settings.h"

#include <QDate>
#include <QStringList>

namespace server {

// The notice type (GN_INFNO.TIP_MAIL, GN_CORNO.TIP_MAIL) of the reminder template and of its
// further recipients.
inline const QString kReminderMailType = QStringLiteral("RP");
// The threshold of the reminder sent once a deadline is overdue.
constexpr int kOverdueThreshold = -1;

class Reminders {
public:
    Reminders(Pool &pool, Outbox &outbox, ReminderSettings settings);
    ~Reminders();

    // Queues the reminders due on day, or with dryRun only lists them; answers one line per mail.
    // Problems that stop a single reminder (no address, a calendar gap) go to stderr.
    QStringList run(QDate day, bool dryRun);

    // Runs every day at the configured time, when one is configured.
    void start();
    void stop();

private:
    void runOnce(QDate day, bool dryRun, QStringList &lines);
    void runDaily();

    Pool &m_pool;
    Outbox &m_outbox;
    ReminderSettings m_settings;
    BackgroundThread m_daily;
};

} // namespace server
