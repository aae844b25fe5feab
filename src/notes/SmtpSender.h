#pragma once
// Sends one mail with libcurl, the way textos.ini section "CORREO" says, off the interface
// thread while the window waits and repaints.
#include "NoteMessage.h"

#include "rtl/Exception.h"

namespace notes {

// Section "CORREO" of textos.ini.
struct CorreoSettings {
    QString servidor;
    int port = 0;
    bool useSsl = false;      // USEASSL: TLS from the first byte
    bool noAuth = false;      // USEAEXCHANGE: no SMTP login
    bool explicitTls = false; // USETLS: the plain connection is upgraded (STARTTLS)

    static CorreoSettings read();
};

// The server could not be reached, or refused the login or the secure channel.
class ESmtpConnectError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};
// The server did not take the message.
class ESmtpError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Logs in as user with password (unless settings.noAuth) and sends message; the password goes
// to the SMTP login only. The server's certificate is verified against the system's roots.
void SendMail(const CorreoSettings &settings, const QString &user, const QString &password, const MailMessage &message);

} // namespace notes
