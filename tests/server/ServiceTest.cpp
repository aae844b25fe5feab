// What a service manager and a balancer see: the health answer follows the database, SIGHUP
// reopens without stopping.
#include "ServerCommand.h"

#include <QTcpSocket>
#include <QUrl>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <libpq-fe.h>

namespace {

// The status line's code of GET path.
int httpStatus(const testsupport::TestServer &s, const char *path)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(s.address().section(u':', 1).toInt()));
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write(QByteArray("GET ") + path + " HTTP/1.1\r\nHost: pravel\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return QString::fromLatin1(answer).section(u' ', 1, 1).toInt();
}

void runAsSuperuser(const QString &sql)
{
    PGconn *conn = PQconnectdb(qEnvironmentVariable("PRAVEL_TEST_PG_URL").toUtf8().constData());
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
}

TEST(Service, HealthAnswersOnlyWhileTheDatabaseDoes)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    EXPECT_EQ(httpStatus(s, "/v1/health"), 200);
    if (!s.isPostgres())
        return; // an SQLite file stays open to the server whatever happens to it
    // The owner role can no longer log in and its connections are cut.
    const QString owner = QUrl(s.database()).userName();
    runAsSuperuser(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(owner));
    runAsSuperuser(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'").arg(owner));
    EXPECT_EQ(httpStatus(s, "/v1/health"), 503);
    runAsSuperuser(QStringLiteral("ALTER ROLE %1 LOGIN").arg(owner));
    EXPECT_EQ(httpStatus(s, "/v1/health"), 200);
}

TEST(Service, SighupReopensAndKeepsServing)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    auto before = s.login();
    ASSERT_EQ(kill(pid_t(s.pid()), SIGHUP), 0);
    for (int i = 0; i < 100 && !s.log().contains(QStringLiteral("reloaded")); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(s.log().contains(QStringLiteral("pravel-appserver reloaded"))) << s.log().toStdString();
    rtl::VariantList none;
    EXPECT_EQ(before.client->callMethod(QStringLiteral("BuscarFechaServidor"), none).type(), rtl::VarType::DateTime);
    EXPECT_FALSE(s.login().session.isEmpty());
    s.stop();
    EXPECT_EQ(s.exitCode(), 0);
}

} // namespace
