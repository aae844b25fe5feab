/*
 * Builds the text of a note's mail and the MIME message that carries a text with its files.
 * NoteBody joins the filled-in fields with bare carriage returns, and MimeMessage accepts such
 * text because crlf brings every line ending to CRLF. The text and each attachment become base64
 * parts under one shared boundary, while names and the subject pass through encodedWord.
 */
#include "NoteMessage.h"

#include "rtl/Exception.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

namespace notes {

namespace {

QByteArray encodedWord(const QString &text)
{
    QString clean = text;
    // Line breaks go first so that the decoded text stays on one line; "Año" becomes
    // =?UTF-8?B?QcOxbw==?=.
    clean.remove(u'\r').remove(u'\n');
    return "=?UTF-8?B?" + clean.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters, as MIME asks.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // 100 bytes give 136 characters, so one line of 76 and one of 60; empty data gives no line.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray crlf(const QString &text)
{
    QString lines = text;
    // CRLF must shrink to one line feed before lone carriage returns are replaced, or each CRLF
    // would end up as two line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return lines.toUtf8().replace("\n", "\r\n");
}

QByteArray attachment(const QString &path, const QByteArray &boundary)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se puede leer el archivo \"%1\"").arg(path));
    const QString name = QFileInfo(path).fileName();
    const QByteArray type = QMimeDatabase().mimeTypeForFile(path).name().toLatin1();
    QByteArray part = "--" + boundary + "\r\n";
    part += "Content-Type: " + type + "; name=\"" + encodedWord(name) + "\"\r\n";
    part += "Content-Transfer-Encoding: base64\r\n";
    part += "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name) + "\r\n\r\n";
    part += base64Lines(file.readAll());
    return part;
}

} // namespace

QString NoteBody(const NoteContent &content, const QList<NoteFile> &files)
{
    QString body;
    if (!content.fecha.isEmpty()) body += QStringLiteral("\rFecha: ") + content.fecha;
    if (!content.prioridad.isEmpty()) body += QStringLiteral("\rPrioridad: ") + content.prioridad;
    body += u'\r';
    // Numbers follow the position, so with only the first and third filled the body shows 1 and 3.
    // The number is put in before the user's text is joined, so a "%1" typed there stays as it is.
    for (int i = 0; i < 5; ++i)
        if (!content.lineas[i].isEmpty()) body += QStringLiteral("\r%1: ").arg(i + 1) + content.lineas[i];
    if (content.hasTexto) body += QStringLiteral("\rTexto: \r") + content.texto;
    QString block;
    for (const NoteFile &file : files)
        block += QStringLiteral("\rArchivo: ") + QFileInfo(file.path).fileName() + u'\r' + file.description;
    return body + u'\r' + block;
}

QByteArray MimeMessage(const MailMessage &message)
{
    // The underscores cannot occur in base64, so no encoded part can contain the boundary.
    const QByteArray boundary = "=_pravel_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    // The C locale keeps day and month names in English, as mail headers need, and the UTC time
    // matches the fixed +0000.
    out += "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000\r\n";
    out += "From: " + encodedWord(message.fromName) + " <" + message.fromAddress.toUtf8() + ">\r\n";
    if (!message.toAddress.isEmpty()) out += "To: <" + message.toAddress.toUtf8() + ">\r\n";
    out += "Subject: " + encodedWord(message.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(crlf(message.body));
    for (const QString &path : message.attachments)
        out += attachment(path, boundary);
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace notes
