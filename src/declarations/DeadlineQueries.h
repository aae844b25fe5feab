#pragma once
// The saved queries the declaration window offers in its filter menu from the start: the
// declarations with a deadline overdue ("Vencidas") and with one due within the warning period
// ("Por vencer"), judged as the server judges them: a deadline without its fulfilment date, its
// limit before today, or today or up to five working days of the contract's calendar ahead.
#include <QList>
#include <QString>

namespace declarations {

struct DeadlineQuery {
    QString name;
    QString condition; // SQL on NM_VELSO, unaliased
};

const QList<DeadlineQuery> &deadlineQueries();

// Writes each of them that folder lacks as a saved query ("<name>.kqb"); one that is there,
// the user's own or changed by the user, stays as it is.
void shipDeadlineQueries(const QString &folder);

} // namespace declarations
