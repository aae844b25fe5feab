#pragma once
// A mail written once for many rows: recipient, subject and body with [FIELD] placeholders,
// filled from each row's values (field names without regard to letter case).
#include <QHash>
#include <QString>
#include <QStringList>

namespace maillib {

// One row's values by upper-case field name, as text.
using RowValues = QHash<QString, QString>;

struct MailMessage {
    QString recipient;
    QString subject;
    QString body;
};

struct MailTemplate {
    QString recipient;
    QString subject;
    QString body;

    MailMessage fill(const RowValues &values) const;
    // The placeholders that name no field of the rows, as they are written.
    QStringList unknownFields(const QStringList &fields) const;
};

// TEXT with every [FIELD] of VALUES replaced by its value; others stay as written.
QString FillPlaceholders(const QString &text, const RowValues &values);
// Why MESSAGE may not be sent (a header with a line break, a recipient that is not one
// address); empty when it may.
QString Refusal(const MailMessage &message);

} // namespace maillib
