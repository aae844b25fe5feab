#pragma once
// A real pravel-appserver for integration tests: started on a free loopback port with a fresh
// database holding the demo data (SQLite in a temporary folder, or a new database on the
// PostgreSQL cluster of PRAVEL_TEST_PG_URL when PRAVEL_TEST_ENGINE=pg), stopped on destruction.
#include "rpc/Client.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace testsupport {

class TestServer {
public:
    // The demo users (docs/server.md): every one has demoPassword().
    static QString demoPassword() { return QStringLiteral("demo-clave-1"); }
    static constexpr const char *Admin = "ADMIN";     // type D, both companies, every right
    static constexpr const char *Supervisor = "SUPERV"; // type C, company 1 all rights, 2 "SNSSSNNSN"
    static constexpr const char *Reader = "CONSUL";   // type C, company 1 query and print only
    static constexpr const char *Auditor = "AUDITOR"; // type A, both companies
    static constexpr const char *Blocked = "BLOQUEO"; // blocked user
    static constexpr const char *ProgId = "KNmVelso.KNmVelsoDmr";

    // extraArguments go to the server's command line (e.g. SMTP settings).
    explicit TestServer(const QStringList &extraArguments = {});
    // A second server on the same database and key (as behind a balancer).
    static std::unique_ptr<TestServer> sharing(const TestServer &other, const QStringList &extraArguments = {});
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Set when the engine asked for is not available: the test should GTEST_SKIP.
    bool skipped() const { return !m_skipReason.isEmpty(); }
    const QString &skipReason() const { return m_skipReason; }
    bool isPostgres() const { return m_postgres; }

    // "127.0.0.1:PORT": the connection's computer name.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    const QString &database() const { return m_database; }
    // PostgreSQL: the URL of the role client SQL runs as.
    const QString &clientDatabase() const { return m_clientDatabase; }
    QString folder() const { return m_folder.path(); }
    // What the server wrote to stderr so far (one line per call).
    QString log() const;

    // A client for the server, naming the module's remote data module, without a session.
    // With --tls-cert among the arguments the client speaks https and trusts that certificate.
    std::unique_ptr<rpc::Client> client() const;
    // The running server's process id (0 when stopped).
    qint64 pid() const;
    // The exit status of the last stop() (0 after a clean stop on SIGTERM).
    int exitCode() const { return m_exitCode; }

    // Logs in as the host shell does ("MenuLogin"); the client carries the session.
    struct Login {
        QString session;
        std::unique_ptr<rpc::Client> client;
    };
    Login login(const QString &user = QString::fromLatin1(Admin), const QString &password = demoPassword()) const;

    // Stops the server with SIGTERM (or SIGKILL, as a crash) and starts it again on the same database.
    void stop();
    void crash();
    void start();

private:
    struct Shared {};
    TestServer(Shared, const TestServer &other, const QStringList &extraArguments);
    std::unique_ptr<rpc::Client> newClient() const;
    void createPostgresDatabase();
    void dropPostgresDatabase();

    QTemporaryDir m_folder;
    QStringList m_extra;
    QString m_database;
    QString m_clientDatabase;
    QString m_adminUrl;
    QString m_databaseName;
    QString m_skipReason;
    bool m_postgres = false;
    bool m_initialised = false;
    bool m_ownsDatabase = true;
    QString m_keyFile;
    QString m_tlsCert;
    int m_exitCode = -1;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// Path of a file under the build folder (env PRAVEL_BUILD_DIR).
QString buildPath(const QString &relative);

// A port of the loopback interface that nothing listens on just now.
int FreePort();

} // namespace testsupport

#define PRAVEL_REQUIRE_SERVER(server)                                                              \
    do {                                                                                           \
        if (!(server) || (server)->skipped())                                                      \
            GTEST_SKIP() << ((server) ? (server)->skipReason().toStdString() : std::string("no server")); \
    } while (0)
