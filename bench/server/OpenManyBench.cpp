// Opening 100,000 declarations through the server with rpc::Client, against the same SELECT
// straight on the SQLite file, in the same run.
#include "SqliteDatabase.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

// The program times one large open through a logged-in client, then prints the server's own
// figure, cut from the log line of the call as the text between "ms=" and the next space, so the
// time spent outside the server's work can be judged. Login and the opening of the SQLite file
// stay outside the timers. On PostgreSQL it ends there, since there is no file to query directly.
// Otherwise the statement runs again in process with a positional parameter, and the ratio divides
// the two times: 0.9 s against 0.6 s prints 1.50.
int main()
{
    constexpr int count = 100000;
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(count)});
    if (server.skipped()) {
        printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    const QString sql = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = :P_COD_EMPR");
    auto login = server.login();
    QElapsedTimer timer;
    timer.start();
    const rpc::OpenResult opened = login.client->open(QStringLiteral("DtsPNmVelso"), sql,
                                                      {{QStringLiteral("P_COD_EMPR"), rpc::FieldType::SmallInt, 1}});
    const double throughServer = timer.nsecsElapsed() / 1e9;
    printf("open of %lld rows through the server: %.3f s\n", qint64(opened.rows.size()), throughServer);
    for (const QString &line : server.log().split(u'\n'))
        if (line.contains(QLatin1String("call=open:")))
            printf("  server's own time: %s\n", qPrintable(line.section(QLatin1String("ms="), 1).section(u' ', 0, 0) + QStringLiteral(" ms")));
    if (server.isPostgres())
        return 0;
    server::SqliteDatabase db(server.database());
    timer.restart();
    const server::ResultSet direct = db.query(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = ?1"), {1});
    const double straight = timer.nsecsElapsed() / 1e9;
    printf("same SELECT on SQLite in process:      %.3f s (%lld rows)\n", straight, qint64(direct.rows.size()));
    printf("ratio server / direct:                 %.2f\n", throughServer / straight);
    return 0;
}
