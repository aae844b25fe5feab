#pragma once
// The mail server the application server delivers to in tests: Debian's aiosmtpd on loopback
// (smtp_sink.py), each message it receives kept in a folder.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

struct Mail {
    QStringList to; // envelope recipients
    QString from;
    QString subject; // decoded
    QString body;    // decoded, without CR
    QString raw;     // the message as it was sent
};

class MailSink {
public:
    // Listens on PORT, a free one when 0; TLS is {"starttls" or "ssl", certificate, key} or empty.
    // Throws when the sink does not start.
    explicit MailSink(int port = 0, const QStringList &tls = {});
    ~MailSink();

    int port() const { return m_port; }
    // Messages received so far.
    int count() const;
    // Waits until TOTAL messages have arrived; answers the last of them, nothing when they do not
    // arrive in time.
    std::optional<Mail> waitFor(int total, int ms = 20000) const;
    // Every message received so far, in the order of arrival.
    QList<Mail> received() const;

private:
    Mail read(const QString &fileName) const;

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
