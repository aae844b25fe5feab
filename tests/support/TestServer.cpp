/*
 * Starts pravel-appserver as a child process and keeps its database, key and logs in a temporary
 * folder or on a PostgreSQL cluster. The constructor chooses the engine, prepares the database and
 * calls start(), which waits until the server answers a probe. After stop() or crash(), start()
 * may be called again on the same data, but on a new port, so addresses and clients must be
 * fetched anew. When the engine is not available a skip reason is set and nothing is started.
 */
#include "TestServer.h"

#include "rtl/Exception.h"

#include <QCborMap>
#include <QCborValue>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <arpa/inet.h>
#include <atomic>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Runs SQL on a connection of its own and throws unless the last statement ends as a command: a
// query that returns rows, or an empty text, counts as a failure.
void runAdmin(const QString &url, const QString &sql)
{
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the memory the message points to; the result's
        // message below is copied before PQclear for the same reason.
        const QString message = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        throw rtl::Exception(QStringLiteral("PostgreSQL: %1").arg(message));
    }
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString message = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        throw rtl::Exception(QStringLiteral("PostgreSQL: %1").arg(message));
}

} // namespace

int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one; getsockname then reads
    // it back, and closing the socket releases it for the server.
    bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

QString buildPath(const QString &relative)
{
    // The environment wins over the folder compiled in.
    QString root = qEnvironmentVariable("PRAVEL_BUILD_DIR");
#ifdef PRAVEL_BUILD_DIR
    if (root.isEmpty())
        root = QStringLiteral(PRAVEL_BUILD_DIR);
#endif
    return root + QLatin1Char('/') + relative;
}

TestServer::TestServer(const QStringList &extraArguments) : m_extra(extraArguments)
{
    m_keyFile = m_folder.filePath(QStringLiteral("appserver.key"));
    m_postgres = qEnvironmentVariable("PRAVEL_TEST_ENGINE") == QLatin1String("pg");
    if (m_postgres) {
        m_adminUrl = qEnvironmentVariable("PRAVEL_TEST_PG_URL");
        if (m_adminUrl.isEmpty()) {
            m_skipReason = QStringLiteral("PRAVEL_TEST_PG_URL is not set: no PostgreSQL cluster for this test");
            return;
        }
        createPostgresDatabase();
    } else {
        m_database = m_folder.filePath(QStringLiteral("appserver.sqlite"));
    }
    start();
}

// Takes over the database and key paths but not the files, so the other server object must outlive
// this one when they lie in its folder. Being marked initialised leaves out --init-demo, and not
// owning the database keeps the destructor from dropping it.
TestServer::TestServer(Shared, const TestServer &other, const QStringList &extraArguments)
    : m_extra(extraArguments), m_database(other.m_database), m_clientDatabase(other.m_clientDatabase), m_skipReason(other.m_skipReason), m_postgres(other.m_postgres),
      m_initialised(true), m_ownsDatabase(false), m_keyFile(other.m_keyFile)
{
    start();
}

std::unique_ptr<TestServer> TestServer::sharing(const TestServer &other, const QStringList &extraArguments)
{
    return std::unique_ptr<TestServer>(new TestServer(Shared{}, other, extraArguments));
}

TestServer::~TestServer()
{
    // The server goes first, so that it no longer uses the database when it is dropped.
    stop();
    if (m_postgres && m_ownsDatabase && !m_databaseName.isEmpty())
        dropPostgresDatabase();
}

// The server connects as an ordinary role owning its fresh database, as in production: row
// security does not bind a superuser.
void TestServer::createPostgresDatabase()
{
    static std::atomic<int> counter{0};
    // Process id and counter keep names apart between parallel test processes and within one, as
    // in pravel_test_4711_1.
    m_databaseName = QStringLiteral("pravel_test_%1_%2").arg(getpid()).arg(++counter);
    // 32 hexadecimal digits, which need no escaping in the SQL or in the URL.
    const QString password = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    // Separate calls, because PostgreSQL refuses CREATE DATABASE inside a transaction and several
    // statements sent together form one. The owner role must exist before the database.
    runAdmin(m_adminUrl, QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER PASSWORD '%2'").arg(m_databaseName, password));
    runAdmin(m_adminUrl, QStringLiteral("CREATE ROLE %1_client LOGIN NOSUPERUSER NOINHERIT PASSWORD '%2'").arg(m_databaseName, password));
    runAdmin(m_adminUrl, QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(m_databaseName));
    QUrl url(m_adminUrl);
    url.setUserName(m_databaseName);
    url.setPassword(password);
    url.setPath(QLatin1Char('/') + m_databaseName);
    m_database = url.toString();
    url.setUserName(m_databaseName + QStringLiteral("_client"));
    m_clientDatabase = url.toString();
    // What the administrator runs once in a new database, as the server prints it.
    QProcess setup;
    setup.start(buildPath(QStringLiteral("bin/pravel-appserver")),
                {QStringLiteral("--db"), m_database, QStringLiteral("--db-client"), m_clientDatabase,
                 QStringLiteral("--key-file"), m_keyFile, QStringLiteral("--print-pg-setup")});
    if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
        throw rtl::Exception(QStringLiteral("pravel-appserver --print-pg-setup failed: %1").arg(QString::fromUtf8(setup.readAllStandardError())));
    // Still the administrator, but connected to the new database, since the setup has to take
    // effect there.
    QUrl inDatabase(m_adminUrl);
    inDatabase.setPath(QLatin1Char('/') + m_databaseName);
    runAdmin(inDatabase.toString(), QString::fromUtf8(setup.readAllStandardOutput()));
}

void TestServer::dropPostgresDatabase()
{
    try {
        // The database goes before the roles, as PostgreSQL does not drop a role that still owns
        // one.
        runAdmin(m_adminUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName));
        runAdmin(m_adminUrl, QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_databaseName));
        runAdmin(m_adminUrl, QStringLiteral("DROP ROLE IF EXISTS %1_client").arg(m_databaseName));
    } catch (const rtl::Exception &) {
        // a database left behind goes with the throw-away cluster
    }
}

void TestServer::start()
{
    if (skipped())
        return;
    const qsizetype cert = m_extra.indexOf(QStringLiteral("--tls-cert"));
    if (cert >= 0 && cert + 1 < m_extra.size())
        m_tlsCert = m_extra[cert + 1];
    m_port = FreePort();
    QStringList arguments{QStringLiteral("--db"), m_database,
                          QStringLiteral("--listen"), address(),
                          QStringLiteral("--key-file"), m_keyFile};
    if (!m_clientDatabase.isEmpty())
        arguments << QStringLiteral("--db-client") << m_clientDatabase;
    // Demo data is created on the first start alone; a restart must find what the earlier run
    // left.
    if (!m_initialised)
        arguments << QStringLiteral("--init-demo") << QStringLiteral("--demo-password") << demoPassword();
    m_initialised = true;
    arguments += m_extra;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(buildPath(QStringLiteral("bin/pravel-appserver")));
    m_process->setArguments(arguments);
    // Appended, so log() still shows the runs before a restart.
    m_process->setStandardOutputFile(m_folder.filePath(QStringLiteral("stdout.log")), QIODevice::Append);
    m_process->setStandardErrorFile(m_folder.filePath(QStringLiteral("stderr.log")), QIODevice::Append);
    m_process->start();
    if (!m_process->waitForStarted(10000))
        throw rtl::Exception(QStringLiteral("pravel-appserver did not start: %1").arg(m_process->errorString()));
    const auto probe = newClient();
    probe->setTimeoutMs(2000);
    // A server generating a million declarations first needs a while on a busy machine.
    const QDeadlineTimer startUp(std::chrono::minutes(2));
    while (!startUp.hasExpired()) {
        // There is no event loop here to update state(), so waitForFinished(0) lets QProcess
        // notice an exit. Without it a server that ended early would be probed until the two
        // minutes are over.
        if (m_process->state() != QProcess::Running || m_process->waitForFinished(0))
            throw rtl::Exception(QStringLiteral("pravel-appserver ended at start-up:\n%1").arg(log()));
        try {
            // Any reply that does not throw means the server is up.
            probe->post(QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("connect")}}).toCbor());
            return;
        } catch (const rtl::Exception &) {
            QThread::msleep(20);
        }
    }
    throw rtl::Exception(QStringLiteral("pravel-appserver did not answer:\n%1").arg(log()));
}

void TestServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // Up to 15 seconds for an orderly end, then a kill, which is recorded as exit code -1.
        if (!m_process->waitForFinished(15000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    m_process.reset();
}

void TestServer::crash()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
    // Leaves m_exitCode as the last stop() set it.
    m_process.reset();
}

qint64 TestServer::pid() const { return m_process ? m_process->processId() : 0; }

QString TestServer::log() const
{
    QFile file(m_folder.filePath(QStringLiteral("stderr.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::unique_ptr<rpc::Client> TestServer::newClient() const
{
    // The certificate given to the server decides both the protocol and the authority the client
    // accepts.
    auto client = std::make_unique<rpc::Client>(address(), !m_tlsCert.isEmpty());
    if (!m_tlsCert.isEmpty())
        client->setCaFile(m_tlsCert);
    return client;
}

std::unique_ptr<rpc::Client> TestServer::client() const
{
    auto client = newClient();
    client->setServer(QString::fromLatin1(ProgId));
    return client;
}

TestServer::Login TestServer::login(const QString &user, const QString &password) const
{
    Login result{{}, client()};
    rtl::VariantList args{user, password};
    result.session = result.client->callMethod(QStringLiteral("MenuLogin"), args).toString();
    return result;
}

} // namespace testsupport
