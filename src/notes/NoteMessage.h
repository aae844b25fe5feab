#pragma once
// The mail of a note: its body text and the MIME message that carries it with the files.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace notes {

// What the body of a note's mail says. Empty texts are left out.
struct NoteContent {
    QString fecha;      // alert date as text
    QString prioridad;  // caption of the priority
    QString lineas[5];  // DES_NOT1 ... DES_NOT5
    QString texto;      // LIT_NOTA
    bool hasTexto = false;
};

struct NoteFile {
    QString path;
    QString description;
};

// The body: lines begun with a carriage return, then the block of the files.
QString NoteBody(const NoteContent &content, const QList<NoteFile> &files);

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString toAddress;
    QString subject;
    QString body;
    QStringList attachments; // paths of the files sent with it
};

// A multipart message: the UTF-8 text, then each file with its name and type, in base64.
// A file that cannot be read raises an exception naming it.
QByteArray MimeMessage(const MailMessage &message);

} // namespace notes
