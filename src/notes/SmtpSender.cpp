/*
 * Sends one mail through libcurl on a worker thread while the calling thread runs an event loop
 * that leaves user input out. SendMail checks the addresses, starts the worker and waits; the
 * worker calls send, which builds the message and makes the blocking transfer. An exception raised
 * there is stored and rethrown to the caller, so SendMail behaves like a plain synchronous call.
 * Curl failures are split by connectFailure into the two exception types.
 */
#include "SmtpSender.h"

#include "rtl/IniFile.h"
#include "rtl/MailHeaders.h"
#include "rtl/UploadBuffer.h"
#include "rtl/PravelPath.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <curl/curl.h>
#include <exception>
#include <thread>

namespace notes {

namespace {

// A timeout counts as a connection failure even when the 300 second limit on the whole transfer
// ran out, because curl reports both limits with the same code.
bool connectFailure(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_URL_MALFORMAT:
        return true;
    default:
        return false;
    }
}

void send(const CorreoSettings &settings, const QString &user, const QString &password, const MailMessage &message)
{
    // Building the message before the curl handle exists means that an unreadable attachment
    // raises with no handle or list to release.
    rtl::UploadBuffer upload{MimeMessage(message)};
    CURL *curl = curl_easy_init();
    if (!curl) throw ESmtpConnectError(QStringLiteral("libcurl no está disponible"));
    const QByteArray scheme = settings.useSsl && !settings.explicitTls ? "smtps://" : "smtp://";
    const QByteArray url = scheme + settings.servidor.toUtf8() + (settings.port > 0 ? ":" + QByteArray::number(settings.port) : "");
    const QByteArray from = "<" + message.fromAddress.toUtf8() + ">";
    const QByteArray to = "<" + message.toAddress.toUtf8() + ">";
    const QByteArray login = user.toUtf8();
    QByteArray secret = password.toUtf8();
    curl_slist *recipients = message.toAddress.isEmpty() ? nullptr : curl_slist_append(nullptr, to.constData());
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on in
    // plain text with the login.
    if (settings.explicitTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!settings.noAuth) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, rtl::UploadBuffer::read);
    // Curl keeps only pointers to the upload object and the recipient list, so both must live
    // until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    secret.fill('\0');
    if (code == CURLE_OK) return;
    // The buffer starts zeroed, so an empty one means curl wrote no detail and the general text of
    // the code is used. It is a local array and can still be read after the handle is freed.
    const QString text = QString::fromUtf8(*error ? error : curl_easy_strerror(code));
    if (connectFailure(code)) throw ESmtpConnectError(text);
    throw ESmtpError(text);
}

bool flag(const rtl::IniFile &ini, const char *key)
{
    // Only an exact capital "S" switches a setting on; the default "N" and other spellings such as
    // "s" or "1" leave it off.
    return ini.ReadString(QStringLiteral("CORREO"), QString::fromLatin1(key), QStringLiteral("N")) == QLatin1String("S");
}

} // namespace

CorreoSettings CorreoSettings::read()
{
    const rtl::IniFile ini(rtl::PravelPath(QStringLiteral("Version/textos.ini")));
    CorreoSettings settings;
    settings.servidor = ini.ReadString(QStringLiteral("CORREO"), QStringLiteral("SERVIDOR"), QString());
    settings.port = int(ini.ReadInteger(QStringLiteral("CORREO"), QStringLiteral("PORT"), 0));
    settings.useSsl = flag(ini, "USEASSL");
    settings.noAuth = flag(ini, "USEAEXCHANGE");
    settings.explicitTls = flag(ini, "USETLS");
    return settings;
}

void SendMail(const CorreoSettings &settings, const QString &user, const QString &password, const MailMessage &message)
{
    // The addresses go into the envelope and the headers as they are: a line break or a second
    // address in one would let its writer add recipients or headers.
    for (const QString &address : {message.fromAddress, message.toAddress})
        if (!address.isEmpty() && !rtl::IsMailAddress(address))
            throw ESmtpError(QStringLiteral("Dirección de correo no válida: %1").arg(address.simplified()));
    std::exception_ptr failure;
    std::atomic_bool done = false;
    QEventLoop wait;
    std::thread worker([&] {
        try {
            send(settings, user, password, message);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept here.
            // The caller reads it only after the join, which is why it needs no lock.
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The window repaints meanwhile but takes no input: the note waits for its mail.
    while (!done) wait.exec(QEventLoop::ExcludeUserInputEvents);
    // done may already be true while the worker is still posting to wait, so the join must come
    // before wait is destroyed.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace notes
