// 50 clients at once, each opening 100 declarations again and again: calls per second, against
// one client alone and against the same SELECT straight on the database file, in the same run.
#include "SqliteDatabase.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QString sql = QStringLiteral("SELECT * FROM NM_VELSO WHERE ACT_USUA = :P_ACT_USUA");
const QList<rpc::Param> params{{QStringLiteral("P_ACT_USUA"), rpc::FieldType::String, QStringLiteral("BENCH")}};

double callsPerSecond(const testsupport::TestServer &server, int clients, int callsEach)
{
    std::vector<testsupport::TestServer::Login> logins;
    for (int i = 0; i < clients; ++i)
        logins.push_back(server.login());
    std::atomic<int> rows{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (auto &login : logins)
        threads.emplace_back([&] {
            for (int i = 0; i < callsEach; ++i)
                rows += int(login.client->open(QStringLiteral("DtsPNmVelso"), sql, params).rows.size());
        });
    for (auto &t : threads)
        t.join();
    if (rows != clients * callsEach * 100)
        fprintf(stderr, "unexpected row count %d\n", rows.load());
    return clients * callsEach / (timer.nsecsElapsed() / 1e9);
}

double directPerSecond(const QString &file, int calls)
{
    server::SqliteDatabase db(file);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        db.query(QStringLiteral("SELECT * FROM NM_VELSO WHERE ACT_USUA = ?1"), {QStringLiteral("BENCH")});
    return calls / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main()
{
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QStringLiteral("100"),
                                    QStringLiteral("--threads"), QStringLiteral("64")});
    if (server.skipped()) {
        printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    const double concurrent = callsPerSecond(server, 50, 40);
    const double single = callsPerSecond(server, 1, 400);
    printf("open of 100 rows, 50 concurrent clients: %.0f calls/s\n", concurrent);
    printf("open of 100 rows, one client:           %.0f calls/s\n", single);
    printf("ratio 50 clients / one client:          %.2f\n", concurrent / single);
    if (!server.isPostgres()) {
        const double direct = directPerSecond(server.database(), 2000);
        printf("same SELECT on SQLite in process:       %.0f calls/s\n", direct);
        printf("ratio direct / one client:              %.2f\n", direct / single);
    }
    return 0;
}
