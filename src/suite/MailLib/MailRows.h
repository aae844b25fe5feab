#pragma once
// The rows a mail goes to: the window's statement run again on the server (its read rules
// apply), each row's values as text, with the employee's names and mail addresses added from
// BI_EMPLE when the rows carry COD_EMPL.
#include "MailTemplate.h"

#include <QList>

namespace data {
class SDCOMConnection;
}

namespace maillib {

struct MailRows {
    QStringList fields; // upper case, the statement's first, then the employee's
    QList<RowValues> rows;
    bool employees = false; // the rows carry COD_EMPL
};

MailRows ReadMailRows(data::SDCOMConnection &connection, const QString &sql);

} // namespace maillib
