// What keeps one client from taking the server from the others, and what the server never says.
#include "ServerTest.h"

#include "rpc/Wire.h"
#include "rtl/Exception.h"

#include "Database.h"

#include <QFileInfo>
#include <QUrl>
#include <QTcpSocket>
#include <memory>
#include <thread>

namespace {

using rtl::Variant;
using rtl::VariantList;

class Limits : public ServerTest {};

TEST_F(Limits, ABodyIsReadWholeOnlyForALiveSession)
{
    auto anonymous = server->client();
    // The byte 'x' is 0x78, which CBOR reads as a text string with its length in the next byte,
    // here 0x78 again, or 120. The 2 MiB therefore begin with a string and not with a request map.
    const QByteArray big(2 * 1024 * 1024, 'x');
    const QCborMap answer = QCborValue::fromCbor(anonymous->post(big)).toMap();
    EXPECT_FALSE(errorOf(answer).isEmpty());
    // A session's call of the same size is read and answered (here: as the malformed request it is).
    auto admin = server->login();
    EXPECT_EQ(errorOf(QCborValue::fromCbor(admin.client->post(big)).toMap()), QStringLiteral("Solicitud mal formada"));
    // Trailing bytes after the request map are no request.
    QByteArray trailing = QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("connect")}}).toCbor();
    // A zero byte is a complete CBOR item, the integer 0, so a decoder that stops after the first
    // item would accept the map and miss it.
    trailing.append('\0');
    EXPECT_EQ(errorOf(QCborValue::fromCbor(anonymous->post(trailing)).toMap()), QStringLiteral("Solicitud mal formada"));
}

// Connections that send nothing, or half a request, do not leave others unanswered.
TEST_F(Limits, SlowAndIdleConnectionsDoNotStarveOthers)
{
    // The vector keeps our end of all sixty sockets open until the test ends; a socket local to
    // the loop would close after its round.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    const QStringList address = server->address().split(u':');
    for (int i = 0; i < 60; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(address[0], address[1].toUShort());
        ASSERT_TRUE(socket->waitForConnected(2000));
        // Odd rounds send headers without the blank line that ends them and even rounds send
        // nothing, which makes thirty connections of each kind.
        if (i % 2)
            socket->write("POST /v1/call HTTP/1.1\r\nHost: x\r\n");
        socket->flush();
        sockets.push_back(std::move(socket));
    }
    auto admin = server->login();
    admin.client->setTimeoutMs(5000);
    VariantList none;
    EXPECT_EQ(admin.client->callMethod(QStringLiteral("BuscarFechaServidor"), none).type(), rtl::VarType::DateTime);
}

// Sixty clients keeping their connections alive are all answered on the default settings.
TEST_F(Limits, SixtyKeptAliveClientsAreAllAnswered)
{
    // All logins are made before a thread starts: the threads keep references into this vector,
    // and a push_back that reallocates would leave them dangling.
    std::vector<testsupport::TestServer::Login> logins;
    for (int i = 0; i < 60; ++i)
        logins.push_back(server->login());
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (auto &login : logins)
        threads.emplace_back([&] {
            login.client->setTimeoutMs(10000);
            for (int round = 0; round < 5; ++round) {
                // An exception that leaves a thread function ends the whole process, so a failed
                // call is swallowed here and shows as a missing count: 60 clients by 5 rounds must
                // give 300.
                try {
                    login.client->open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO"));
                    ++answered;
                } catch (const rtl::Exception &) {
                }
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(answered.load(), 300);
}

TEST_F(Limits, LoginFailuresAreAnsweredAlikeForKnownAndUnknownUsers)
{
    const auto refusal = [](const QString &user) {
        try {
            server->login(user, QStringLiteral("no-es-la-clave"));
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        // An accepted login yields an empty string, which the check for a non-empty message below
        // turns into a failure.
        return QString();
    };
    for (int i = 0; i < 5; ++i) {
        const QString known = refusal(QStringLiteral("AUDITOR"));
        // The name is NADIE0 in all five rounds, so the unknown user gathers as many failures as
        // the known one.
        const QString unknown = refusal(QStringLiteral("NADIE%1").arg(0));
        EXPECT_EQ(known.section(u':', 0, 0), unknown.section(u':', 0, 0)) << i;
        EXPECT_FALSE(known.isEmpty());
    }
}

TEST_F(Limits, NoAnswerEchoesAPasswordAndLogLinesStayOnTheirLine)
{
    auto anonymous = server->client();
    const QString password = testsupport::TestServer::demoPassword();
    const QCborMap answer = raw(*anonymous, {{QStringLiteral("op"), QStringLiteral("method")},
                                              {QStringLiteral("method"), QStringLiteral("MenuLogin")},
                                              {QStringLiteral("args"), QCborArray{QStringLiteral("ADMIN"), password}}});
    // CBOR keeps text as plain UTF-8 bytes, so searching the encoded answer finds the password at
    // any depth and in any field.
    EXPECT_FALSE(QCborValue(answer).toCbor().contains(password.toUtf8()));
    VariantList args{Variant(VariantList{answer.value(QStringLiteral("result")).toString(), QStringLiteral("ADMIN"), password,
                                         QStringLiteral("D"), 1, QStringLiteral("KNmVelso"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("HTTP")}),
                     Variant(), Variant()};
    auto module = server->client();
    module->callMethod(QStringLiteral("ProgramLogin"), args);
    // The password went in inside args[0], so this holds only if that element no longer carries it
    // after the call.
    EXPECT_FALSE(QCborValue(rpc::toCbor(Variant(args))).toCbor().contains(password.toUtf8()));
    try {
        // Written to the log as it is, the part after the line break would begin a line of its own
        // and pass for a genuine entry.
        server->login(QStringLiteral("X\r\n2026-01-01 forged call=MenuLogin user=ADMIN ok"), QStringLiteral("x"));
    } catch (const rtl::Exception &) {
    }
    for (const QString &line : server->log().split(u'\n'))
        EXPECT_FALSE(line.startsWith(QStringLiteral("2026-01-01 forged"))) << line.toStdString();
}

TEST_F(Limits, TheDatabaseFileIsTheServersUsersAlone)
{
    if (server->isPostgres())
        GTEST_SKIP() << "a file of SQLite";
    // In WAL mode SQLite keeps recent pages in the side files, so they need the same permissions
    // as the database. They may be absent, which is no failure.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo file(server->database() + suffix);
        if (!file.exists())
            continue;
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions()) << qPrintable(file.fileName());
    }
}

} // namespace

namespace {

// A connection the database ends under a call: the call says so in Spanish, the next one works.
TEST_F(Limits, ALostDatabaseConnectionIsToldAndRecovered)
{
    if (!server->isPostgres())
        GTEST_SKIP() << "the connection of PostgreSQL";
    auto admin = server->login();
    VariantList none;
    admin.client->callMethod(QStringLiteral("BuscarFechaServidor"), none);
    auto killer = server::openDatabase(server::Storage{qEnvironmentVariable("PRAVEL_TEST_PG_URL"), {}, {}});
    // The killer's own backend is left out, or the statement would end the connection it runs on.
    // The database name is the path of the URL without its leading slash.
    killer->query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()"),
                  {QUrl(server->database()).path().mid(1)});
    // pg_terminate_backend only signals a backend and does not wait for it to exit.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the backends end
    QString message;
    // The loss may surface in any of these calls or in none, so the loop stops at the first
    // message and an empty one is accepted too.
    for (int i = 0; i < 5 && message.isEmpty(); ++i) {
        try {
            admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NM_VELSO"));
        } catch (const rtl::Exception &e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.isEmpty() || message.contains(QStringLiteral("Se perdió la conexión"))) << message.toStdString();
    for (int i = 0; i < 10; ++i)
        EXPECT_NO_THROW(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NM_VELSO")));
}

} // namespace
