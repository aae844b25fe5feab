/*
 * Follows a notice from the EnviaEmail call to a mail server run by the test. The call is answered
 * once the message is accepted, and the server under test delivers it afterwards, so the tests
 * wait on the sink or on the log. One test brings the sink up late to force a retry; the other has
 * it listening first and runs over TLS in two modes.
 */
#include "support/MailSink.h"
#include "support/TestServer.h"

#include "rtl/Exception.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;
using rtl::VariantList;

using testsupport::MailSink;

// gtest allows ASSERT macros only in functions that return void, so this helper cannot hand back
// the call's result.
void sendNotice(const testsupport::TestServer &server)
{
    auto admin = server.login();
    VariantList args{Variant(VariantList{1, QStringLiteral("KNmVelso"), QStringLiteral("ADMIN"),
                                         QStringLiteral("Plazos de su declaración"), QStringLiteral("Estimado Carlos:\nSu plazo vence el 21/03/2024."),
                                         10456789.0, QStringLiteral("C1-001"), QStringLiteral("carlos.quispe@minandina.pe")}),
                     Variant(), Variant()};
    ASSERT_EQ(admin.client->callMethod(QStringLiteral("EnviaEmail"), args).toInt(), 1);
}

TEST(Mail, DeliveredOverSmtpAfterRetries)
{
    const int port = testsupport::FreePort();
    testsupport::TestServer server({QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(port),
                                    QStringLiteral("--smtp-security"), QStringLiteral("none"), QStringLiteral("--smtp-from"),
                                    QStringLiteral("rrhh@minandina.pe"), QStringLiteral("--smtp-retry-seconds"), QStringLiteral("1")});
    PRAVEL_REQUIRE_SERVER(&server);
    sendNotice(server); // the mail server is not there yet: the first attempt fails
    QElapsedTimer timer;
    timer.start();
    // The sink must not open before this line is in the log; otherwise the first attempt could
    // succeed and the retry would go untested.
    while (!server.log().contains(QStringLiteral("attempt 1 failed")) && timer.elapsed() < 10000)
        QThread::msleep(50);
    ASSERT_TRUE(server.log().contains(QStringLiteral("attempt 1 failed"))) << server.log().toStdString();
    MailSink sink(port);
    const auto mail = sink.waitFor(1, 10000);
    ASSERT_TRUE(mail) << server.log().toStdString();
    EXPECT_EQ(mail->to, QStringList{QStringLiteral("carlos.quispe@minandina.pe")});
    EXPECT_EQ(mail->from, QStringLiteral("rrhh@minandina.pe"));
    // The ó in "declaración" is not ASCII, so the subject has to travel as a base64 encoded word.
    EXPECT_TRUE(mail->raw.contains(QStringLiteral("Subject: =?UTF-8?B?")));
    EXPECT_TRUE(mail->body.contains(QStringLiteral("Su plazo vence el 21/03/2024.")));
}

class SecureMail : public testing::TestWithParam<const char *> {};

TEST_P(SecureMail, DeliveredWithAVerifiedCertificate)
{
    const QString mode = QString::fromLatin1(GetParam());
    // Declared before the sink and the server, the folder is destroyed after them, so the
    // certificate files exist as long as either may read them.
    QTemporaryDir folder;
    const QString cert = folder.filePath(QStringLiteral("cert.pem")), key = folder.filePath(QStringLiteral("key.pem"));
    const int made = QProcess::execute(QStringLiteral("openssl"),
                                       {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                        QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                        QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (made != 0)
        GTEST_SKIP() << "openssl cannot make a test certificate";
    const int port = testsupport::FreePort();
    MailSink sink(port, {mode, cert, key});
    // With "ssl" the connection is encrypted from its first byte, which is what smtps means;
    // "starttls" begins in plain SMTP and upgrades.
    const QString scheme = mode == QLatin1String("ssl") ? QStringLiteral("smtps") : QStringLiteral("smtp");
    testsupport::TestServer server({QStringLiteral("--smtp-url"), QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port),
                                    QStringLiteral("--smtp-security"), mode, QStringLiteral("--smtp-ca-file"), cert,
                                    QStringLiteral("--smtp-from"), QStringLiteral("rrhh@minandina.pe")});
    PRAVEL_REQUIRE_SERVER(&server);
    sendNotice(server);
    EXPECT_TRUE(sink.waitFor(1, 10000)) << server.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, SecureMail, testing::Values("starttls", "ssl"));

} // namespace
