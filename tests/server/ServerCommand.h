#pragma once
// pravel-appserver run once with a command line, as an administrator runs it.
#include "Database.h"
#include "support/TestServer.h"

#include <QProcess>

struct CommandResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline CommandResult runServerCommand(const QStringList &arguments)
{
    QProcess process;
    process.start(testsupport::buildPath(QStringLiteral("bin/pravel-appserver")), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The server's own command line for the test server's database.
inline QStringList databaseArguments(const testsupport::TestServer &server)
{
    QStringList arguments{QStringLiteral("--db"), server.database()};
    if (!server.clientDatabase().isEmpty())
        arguments << QStringLiteral("--db-client") << server.clientDatabase();
    return arguments;
}

// The test server's database, reached as the server's owner role.
inline std::unique_ptr<server::Database> direct(const testsupport::TestServer &server)
{
    return server::openDatabase(server::Storage{server.database(), {}, {}});
}
