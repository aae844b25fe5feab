/*
 * Finds [FIELD] marks with one shared pattern, both to replace them with a row's values and to
 * list those no field answers to. A template is filled into a MailMessage first and Refusal judges
 * that result, since a line break or a bad address may come from the row's data.
 */
#include "MailTemplate.h"

#include "rtl/MailHeaders.h"

#include <QRegularExpression>

namespace maillib {

namespace {

const QRegularExpression &placeholder()
{
    // Letters, digits and underscores only, not starting with a digit: "[1]" or "[dos palabras]"
    // is plain text. Built once, on first use.
    static const QRegularExpression pattern(QStringLiteral(R"(\[([A-Za-z_][A-Za-z0-9_]*)\])"));
    return pattern;
}

} // namespace

QString FillPlaceholders(const QString &text, const RowValues &values)
{
    QString out;
    qsizetype done = 0;
    for (auto it = placeholder().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto value = values.constFind(match.captured(1).toUpper());
        // Leaving done where it is makes the unknown mark part of the next copied stretch. "Hola
        // [NOMBRE], [X]" with only NOMBRE = Ana gives "Hola Ana, [X]". Inserted values are not
        // searched for marks again.
        if (value == values.constEnd()) continue;
        out += QStringView(text).mid(done, match.capturedStart() - done);
        out += *value;
        done = match.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out;
}

MailMessage MailTemplate::fill(const RowValues &values) const
{
    // Trimming turns a recipient of blanks into an empty one, which Refusal reports as having no
    // address.
    return {FillPlaceholders(recipient, values).trimmed(), FillPlaceholders(subject, values),
            FillPlaceholders(body, values)};
}

QStringList MailTemplate::unknownFields(const QStringList &fields) const
{
    QStringList unknown;
    for (const QString &text : {recipient, subject, body})
        for (auto it = placeholder().globalMatch(text); it.hasNext();) {
            const QString written = it.next().captured(0);
            // The brackets are cut off for the comparison but kept in the answer.
            if (!fields.contains(written.mid(1, written.size() - 2), Qt::CaseInsensitive) && !unknown.contains(written))
                unknown << written;
        }
    return unknown;
}

QString Refusal(const MailMessage &message)
{
    if (rtl::HasLineBreak(message.recipient))
        return QStringLiteral("El destinatario contiene un salto de línea; no se permite en la cabecera del correo");
    if (rtl::HasLineBreak(message.subject))
        return QStringLiteral("El asunto contiene un salto de línea; no se permite en la cabecera del correo");
    if (message.recipient.isEmpty()) return QStringLiteral("No tiene dirección de correo");
    if (!rtl::IsMailAddress(message.recipient))
        return QStringLiteral("La dirección de correo \"%1\" no es válida").arg(message.recipient);
    return {};
}

} // namespace maillib
