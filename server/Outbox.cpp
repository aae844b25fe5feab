/*
 * Queues outgoing mail as rows of PV_OUTBX and sends it through libcurl. queue() stores a row as
 * 'P'; deliverDue() claims due rows as 'E', hands them to deliver() and writes back 'S' when sent,
 * 'P' with a later date for another try, or 'F' when the attempts are used up. That work runs on
 * the sender thread after start(), or in the caller with deliverPending(). The password is shared
 * between threads behind m_passwordMutex.
 */
#include "Outbox.h"

#include "rtl/Exception.h"
#include "rtl/MailHeaders.h"
#include "rtl/UploadBuffer.h"

#include <QFile>
#include <QLocale>
#include <curl/curl.h>
#include <cstdio>

namespace server {

namespace {

QByteArray encodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray message(const QString &from, const QString &to, const QString &subject, const QString &body)
{
    QString text = body;
    // CRLF goes first, since replacing lone CRs first would turn each CRLF into two line breaks.
    // The last step then writes CRLF throughout: "a\r\nb\rc" ends as "a\r\nb\r\nc\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QByteArray out;
    // The C locale gives English day and month names whatever the system's language, and the time
    // is UTC to match the fixed +0000.
    out += "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000\r\n";
    out += "From: " + from.toUtf8() + "\r\n";
    out += "To: " + to.toUtf8() + "\r\n";
    out += "Subject: " + encodedWord(QString(subject).remove(u'\r').remove(u'\n')) + "\r\n";
    out += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    out += text.toUtf8().replace("\n", "\r\n") + "\r\n";
    return out;
}

} // namespace

Outbox::Outbox(Pool &pool, SmtpSettings settings) : m_pool(pool), m_settings(std::move(settings)) { readPassword(); }

// The file is read before the lock is taken, so deliver() waits only for the assignment. If the
// file cannot be opened this raises and the previous password stays. White space around the
// password is dropped.
void Outbox::readPassword()
{
    if (m_settings.passwordFile.isEmpty())
        return;
    QFile file(m_settings.passwordFile);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Cannot read the SMTP password file %1").arg(m_settings.passwordFile));
    const QString password = QString::fromUtf8(file.readAll()).trimmed();
    std::lock_guard lock(m_passwordMutex);
    m_password = password;
}

Outbox::~Outbox() { stop(); }

// Runs on the caller's connection, so within a transaction open there the row commits or rolls
// back with the rest of that work.
qint64 Outbox::queue(Database &db, const Mail &mail)
{
    if (!rtl::IsMailAddress(mail.recipient.trimmed()))
        throw rtl::Exception(QStringLiteral("La dirección de correo del destinatario no es válida: \"%1\"").arg(mail.recipient));
    // A line break would let the subject add headers of its own.
    if (rtl::HasLineBreak(mail.subject))
        throw rtl::Exception(QStringLiteral("El asunto del correo contiene un salto de línea"));
    QStringList marks;
    for (int i = 1; i <= 11; ++i)
        marks.append(db.placeholder(i));
    const ResultSet id = db.query(
        QStringLiteral("INSERT INTO PV_OUTBX (COD_EMPR, COD_PROG, COD_USUA, DES_TINO, ASU_NTOM, CUE_RPOM, COD_EMPL, "
                       "NRO_CONT, EST_CORR, NUM_INTE, FEC_PROX) VALUES (%1) RETURNING NUM_CORR")
            .arg(marks.join(QLatin1Char(','))),
        {mail.company, mail.program, mail.user, mail.recipient.trimmed(), mail.subject, mail.body, mail.employee,
         mail.contract, QStringLiteral("P"), 0, rtl::DateTime::now()});
    // If the caller's transaction is still open, the woken sender does not see the row yet; its
    // one-second polling finds it after the commit.
    m_sender.wake();
    return id.rows.isEmpty() ? 0 : id.rows[0][0].toInt();
}

void Outbox::start()
{
    if (!m_settings.url.isEmpty())
        m_sender.start([this] { run(); });
}

void Outbox::stop() { m_sender.stop(); }

void Outbox::deliverPending()
{
    if (m_settings.url.isEmpty())
        return;
    // A failed mail counts as handled, so the loop asks again; it ends once the remaining retry
    // dates lie in the future.
    while (deliverDue() > 0) {
    }
}

void Outbox::run()
{
    while (!m_sender.stopping()) {
        int sent = 0;
        try {
            // An exception leaves sent at 0, so trouble with the database causes a pause instead
            // of a tight loop; after a batch with work the next one follows at once.
            sent = deliverDue();
        } catch (const std::exception &e) {
            fprintf(stderr, "outbox: %s\n", e.what());
        }
        if (sent == 0)
            m_sender.sleep(std::chrono::seconds(1));
    }
}

// Takes at most ten mails and returns how many it tried, failures included; rows another server
// claimed first are not counted.
int Outbox::deliverDue()
{
    auto lease = m_pool.acquire();
    Database &db = *lease;
    const ResultSet due = db.query(QStringLiteral("SELECT NUM_CORR, DES_TINO, ASU_NTOM, CUE_RPOM, NUM_INTE FROM PV_OUTBX "
                                                  "WHERE EST_CORR = 'P' AND FEC_PROX <= %1 ORDER BY NUM_CORR LIMIT 10")
                                       .arg(db.placeholder(1)),
                                   {rtl::DateTime::now()});
    int handled = 0;
    for (const rtl::VariantList &row : due.rows) {
        // Claimed first, so that servers sharing one database never send a mail twice.
        if (db.execute(QStringLiteral("UPDATE PV_OUTBX SET EST_CORR = 'E' WHERE NUM_CORR = %1 AND EST_CORR = 'P'")
                           .arg(db.placeholder(1)),
                       {row[0]}) != 1)
            continue;
        const QString failure = deliver(row);
        const int attempts = int(row[4].toInt()) + 1;
        if (failure.isEmpty()) {
            db.execute(QStringLiteral("UPDATE PV_OUTBX SET EST_CORR = 'S', NUM_INTE = %1, FEC_ENVI = %2, ERR_CORR = NULL "
                                      "WHERE NUM_CORR = %3").arg(db.placeholder(1), db.placeholder(2), db.placeholder(3)),
                       {attempts, rtl::DateTime::now(), row[0]});
            fprintf(stderr, "outbox: mail %lld sent\n", row[0].toInt());
        } else {
            const bool last = attempts >= m_settings.maxAttempts;
            // The pause doubles with each attempt and is turned into days, the unit added to now()
            // below: with firstRetrySeconds 60, the third failure waits 60 * 4 = 240 seconds, or
            // 240 / 86400 of a day. The exponent stops at 16, which keeps the shift within int.
            const double pause = m_settings.firstRetrySeconds * double(1 << std::min(attempts - 1, 16)) / 86400.0;
            db.execute(QStringLiteral("UPDATE PV_OUTBX SET EST_CORR = %1, NUM_INTE = %2, FEC_PROX = %3, ERR_CORR = %4 "
                                      "WHERE NUM_CORR = %5")
                           .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4), db.placeholder(5)),
                       {last ? QStringLiteral("F") : QStringLiteral("P"), attempts,
                        rtl::DateTime(rtl::DateTime::now().days() + pause), failure.left(250), row[0]});
            fprintf(stderr, "outbox: mail %lld attempt %d failed: %s\n", row[0].toInt(), attempts, qPrintable(failure));
        }
        ++handled;
    }
    return handled;
}

// The row's indexes follow the SELECT in deliverDue(): 1 is the address, 2 the subject, 3 the
// body.
QString Outbox::deliver(const rtl::VariantList &row) const
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("libcurl could not start");
    const QString to = rtl::VarToStr(row[1]).trimmed();
    rtl::UploadBuffer upload{message(m_settings.from, to, rtl::VarToStr(row[2]), rtl::VarToStr(row[3]))};
    const QByteArray url = m_settings.url.toUtf8(), user = m_settings.user.toUtf8();
    QByteArray password;
    {
        // Copied under the lock, because readPassword() may replace the password from another
        // thread during the transfer.
        std::lock_guard lock(m_passwordMutex);
        password = m_password.toUtf8();
    }
    const QByteArray from = "<" + m_settings.from.toUtf8() + ">", rcpt = "<" + to.toUtf8() + ">";
    const QByteArray caFile = m_settings.caFile.toUtf8();
    char error[CURL_ERROR_SIZE] = {};
    curl_slist *recipients = curl_slist_append(nullptr, rcpt.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (m_settings.security == QLatin1String("starttls"))
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, rtl::UploadBuffer::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    // libcurl does not copy this list, so it is freed only after the transfer.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? QString() : QString::fromUtf8(*error ? error : curl_easy_strerror(rc));
}

} // namespace server
