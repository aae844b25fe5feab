#pragma once
// Sends one mail per row through the server's outbox ("EnviaEmail"), driving the process window
// item by item; a mail that may not be sent, or that the server refuses, is counted with its
// reason and the others go on.
#include "MailRows.h"

#include <QList>

namespace data {
class SDCOMConnection;
}
namespace dialogs {
class TFrmProceso;
}

namespace maillib {

struct SendSummary {
    int queued = 0;
    QStringList refused; // "Registro N (recipient): reason"
    bool stopped = false;
};

SendSummary SendMails(dialogs::TFrmProceso &progress, data::SDCOMConnection &connection, const QString &program,
                      const QString &user, const MailTemplate &mail, const MailRows &rows);
// The text the user reads at the end.
QString SummaryText(const SendSummary &summary);

} // namespace maillib
