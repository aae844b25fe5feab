/*
 * Runs the server program as a process of its own and checks how it starts, refuses bad options,
 * relays calls, stops and survives being killed. The tests act through an rpc client or the
 * command line and judge by the answers, the exit code, the log and the error output. Those that
 * stop, kill or specially configure a server start one for themselves, while the others use the
 * fixture's shared server, which must therefore stay running.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

namespace {

using rtl::Variant;
using rtl::VariantList;

// Adds nothing to the fixture; it gives these tests their group name and the shared server.
class Lifecycle : public ServerTest {};

TEST_F(Lifecycle, EveryCallLeavesOneLogLineAndSigtermStopsCleanly)
{
    testsupport::TestServer own;
    PRAVEL_REQUIRE_SERVER(&own);
    auto admin = own.login();
    admin.client->open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO"));
    // The log is read while the server is still running, so a call's line has to be written out by
    // the time the call is answered, not at exit.
    const QString log = own.log();
    EXPECT_EQ(log.count(QStringLiteral("call=open:DtsPNmVelso user=ADMIN")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("call=MenuLogin user=ADMIN")));
    own.stop();
    // A process ended by an unhandled SIGTERM would not report 0, so this shows that the server
    // caught the signal and finished by itself.
    EXPECT_EQ(own.exitCode(), 0);
}

TEST_F(Lifecycle, SecondServerOnAPortInUseEndsWithItsError)
{
    QTemporaryDir folder;
    QProcess second;
    second.setProgram(testsupport::buildPath(QStringLiteral("bin/pravel-appserver")));
    // The second server gets a database of its own, which leaves the address as the only thing the
    // two can clash over.
    second.setArguments({QStringLiteral("--db"), folder.filePath(QStringLiteral("other.sqlite")), QStringLiteral("--listen"),
                         server->address(), QStringLiteral("--init-demo"), QStringLiteral("--demo-password"),
                         testsupport::TestServer::demoPassword()});
    second.start();
    // A server that managed to listen would go on running, so the time running out is itself the
    // failure.
    ASSERT_TRUE(second.waitForFinished(30000)) << "a second server started on a port in use";
    EXPECT_NE(second.exitCode(), 0);
    const QString error = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot listen on %1: Address already in use").arg(server->address())))
        << error.toStdString();
}

// What the command line answers before serving anything.
TEST(CommandLine, VersionAndUnknownOptions)
{
    // 31/02/2025 has the right shape but is no real day, so checking the pattern alone would let
    // it through. In "5,x" the first entry is good, and the message must name just the bad one.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *says;
    } cases[] = {
        {{QStringLiteral("--version")}, 0, "pravel-appserver 22."},
        {{QStringLiteral("--bogus")}, 1, "Unknown option --bogus (see --help)"},
        {{QStringLiteral("--listen")}, 1, "--listen needs a value"},
        {{QStringLiteral("--dry-run")}, 1, "--dry-run goes with --send-reminders"},
        {{QStringLiteral("--reminders-at"), QStringLiteral("7h")}, 1, "--reminders-at needs a time HH:MM, not \"7h\""},
        {{QStringLiteral("--send-reminders"), QStringLiteral("--reminders-date"), QStringLiteral("31/02/2025")}, 1,
         "--reminders-date needs a date DD/MM/YYYY"},
        {{QStringLiteral("--reminder-days"), QStringLiteral("5,x")}, 1, "--reminder-days needs a number, not \"x\""},
    };
    for (const auto &c : cases) {
        QProcess server;
        server.setProgram(testsupport::buildPath(QStringLiteral("bin/pravel-appserver")));
        server.setArguments(c.arguments);
        server.start();
        ASSERT_TRUE(server.waitForFinished(30000)) << c.says;
        EXPECT_EQ(server.exitCode(), c.exitCode) << c.says;
        // Both outputs are joined, so a case does not have to say whether its text is an answer or
        // an error.
        const QString out = QString::fromLocal8Bit(server.readAllStandardOutput() + server.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.says))) << out.toStdString();
    }
}

TEST(CommandLine, ADatabaseWithoutUsersIsToldAtStart)
{
    QTemporaryDir folder;
    QProcess server;
    server.setProgram(testsupport::buildPath(QStringLiteral("bin/pravel-appserver")));
    // Without --init-demo nothing creates users in the new file, which is the state under test.
    server.setArguments({QStringLiteral("--db"), folder.filePath(QStringLiteral("empty.sqlite")), QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1:%1").arg(testsupport::FreePort())});
    server.start();
    QString errors;
    // Waits up to 300 times 100 ms, about 30 seconds. The text is collected because it may arrive
    // in pieces, and reading stops at the listening line, so the notice has to be out by then.
    for (int i = 0; i < 300 && !errors.contains(QStringLiteral("listening on")); ++i) {
        server.waitForReadyRead(100);
        errors += QString::fromLocal8Bit(server.readAllStandardError());
    }
    server.terminate();
    server.waitForFinished(10000);
    EXPECT_TRUE(errors.contains(QStringLiteral("the database has no users"))) << errors.toStdString();
}

TEST_F(Lifecycle, SetAppserverRelaysLaterCallsToThatServer)
{
    // Both extra servers work on the shared server's database, so a session opened at one is known
    // to the other and a relayed call needs no second login.
    const auto other = testsupport::TestServer::sharing(*server);
    const auto relaying = testsupport::TestServer::sharing(*server, {QStringLiteral("--relay"), other->address()});
    auto admin = relaying->login();
    // Only a server of the configuration, and only as host:port.
    for (const QString &refused : {server->address() + QStringLiteral("/v1/ping"), QStringLiteral("127.0.0.1:22"),
                                   other->address() + QStringLiteral("?x=1")}) {
        VariantList target{QStringLiteral("HTTP"), refused};
        EXPECT_THROW(admin.client->callMethod(QStringLiteral("Set_Appserver"), target), rtl::Exception) << qPrintable(refused);
    }
    VariantList target{QStringLiteral("HTTP"), other->address()};
    admin.client->callMethod(QStringLiteral("Set_Appserver"), target);
    VariantList none;
    EXPECT_EQ(admin.client->callMethod(QStringLiteral("BuscarFechaServidor"), none).type(), rtl::VarType::DateTime);
    // The two logs together show the path: the first server notes that it passed the call on, and
    // the second one ran it for the same user.
    EXPECT_TRUE(relaying->log().contains(QStringLiteral("call=BuscarFechaServidor (relayed)")));
    EXPECT_TRUE(other->log().contains(QStringLiteral("call=BuscarFechaServidor user=ADMIN")));
    // Naming this server again ends the relaying.
    VariantList self{QStringLiteral("HTTP"), relaying->address()};
    admin.client->callMethod(QStringLiteral("Set_Appserver"), self);
    admin.client->callMethod(QStringLiteral("BuscarFechaServidor"), none);
    // Still 1 after two calls, so the second was answered without reaching the other server.
    EXPECT_EQ(other->log().count(QStringLiteral("call=BuscarFechaServidor")), 1);
}

// The local-server mode names the application server before the module logs in.
TEST_F(Lifecycle, SetAppserverBeforeLoginIsAnsweredAndGrantsNothing)
{
    auto anonymous = server->client();
    VariantList target{QStringLiteral("NET"), QStringLiteral("otro-servidor:8211")};
    EXPECT_TRUE(anonymous->callMethod(QStringLiteral("Set_Appserver"), target).isEmpty());
    VariantList none;
    // The earlier answer must not have given this client a session, so a call that needs one still
    // fails.
    EXPECT_THROW(anonymous->callMethod(QStringLiteral("BuscarFechaServidor"), none), rtl::Exception);
}

TEST_F(Lifecycle, KilledDuringApplyLeavesTheDatabaseAsBefore)
{
    testsupport::TestServer own;
    PRAVEL_REQUIRE_SERVER(&own);
    auto admin = own.login();
    const QString sql = QStringLiteral("SELECT * FROM NM_VELSO");
    const auto count = [&](rpc::Client &client) {
        return client.open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM NM_VELSO")).rows[0][0].toInt();
    };
    const qint64 before = count(*admin.client);
    QList<rpc::Change> log;
    // The employee and contract numbers differ from row to row, so the inserts do not clash with
    // each other. There are 30000 of them to keep the apply busy when the server is killed.
    for (int i = 0; i < 30000; ++i)
        log.append({rpc::ChangeKind::Insert, {},
                    {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 50000000.0 + i},
                     {QStringLiteral("NRO_CONT"), QStringLiteral("K%1").arg(i)}, {QStringLiteral("OPO_ENTR"), QStringLiteral("P")},
                     {QStringLiteral("FEC_ACAR"), rtl::DateTime::encode(2025, 1, 2)}}});
    bool answered = false;
    // The apply blocks until it is answered, so it runs on a second thread while this one kills
    // the server. Losing the connection is expected, and the exception must be caught inside: one
    // that leaves a std::thread ends the program.
    std::thread writer([&] {
        try {
            admin.client->apply(QStringLiteral("DtsPNmVelso"), sql, log);
            answered = true;
        } catch (const rtl::Exception &) {
        }
    });
    QThread::msleep(400);
    own.crash();
    // Joining first makes it valid to read answered, which the other thread writes. If it is true,
    // the rows were stored before the kill and there is nothing to check.
    writer.join();
    if (answered)
        GTEST_SKIP() << "the apply finished before the server was killed";
    own.start();
    auto again = own.login();
    // An apply is all or nothing: rows kept from the interrupted one would give a count above the
    // first.
    EXPECT_EQ(count(*again.client), before);
}

TEST_F(Lifecycle, ServesHttpsWithItsCertificate)
{
    QTemporaryDir folder;
    const QString cert = folder.filePath(QStringLiteral("cert.pem")), key = folder.filePath(QStringLiteral("key.pem"));
    // The certificate names the address as an IP subjectAltName, because a client that connects by
    // IP address checks it there. A result other than 0 also covers a missing openssl, and the
    // test is then skipped.
    if (QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                           QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert})
        != 0)
        GTEST_SKIP() << "openssl cannot make a test certificate";
    testsupport::TestServer secure({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    PRAVEL_REQUIRE_SERVER(&secure);
    auto admin = secure.login();
    EXPECT_TRUE(admin.client->url().startsWith(QStringLiteral("https://")));
    VariantList none;
    EXPECT_EQ(admin.client->callMethod(QStringLiteral("BuscarFechaServidor"), none).type(), rtl::VarType::DateTime);
    // This client is given nothing but the address. The certificate is self-signed, so no known
    // authority vouches for it and the call must fail instead of going ahead unverified.
    rpc::Client untrusting(QStringLiteral("https://") + secure.address());
    EXPECT_THROW(untrusting.callMethod(QStringLiteral("BuscarFechaServidor"), none), rtl::Exception);
}

} // namespace
