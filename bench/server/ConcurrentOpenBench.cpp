// 50 clients at once on kept-alive connections, each opening 100 declarations again and again
// for 30 seconds against a server with its default settings: calls per second, p50 and p99 of a
// call, and calls that failed or never got an answer. Runs on the engine of the tests
// (PRAVEL_TEST_ENGINE); SQLite also gets the same SELECT in process as a reference.
#include "SqliteDatabase.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Every client logs in first, and then gets a thread of its own that repeats the same open until
// the common clock runs out. Threads keep their timings to themselves and merge them under a mutex
// when they finish, so measuring adds no waiting between calls. Percentiles and the call rate come
// from the merged list, and on SQLite a single-threaded loop over the file follows once the load
// has ended.
constexpr int Clients = 50;
constexpr int Seconds = 30;
const QString sql = QStringLiteral("SELECT * FROM NM_VELSO WHERE ACT_USUA = :P_ACT_USUA");
// Shared by all client threads without a lock, which holds as long as nothing changes it or the
// statement after start-up.
const QList<rpc::Param> params{{QStringLiteral("P_ACT_USUA"), rpc::FieldType::String, QStringLiteral("BENCH")}};

// ms has an entry for each call, failed ones included, so its size is the total number of calls.
// An answer with other than 100 rows counts in wrongRows, not in failed.
struct Calls {
    std::vector<double> ms;
    int failed = 0;
    int wrongRows = 0;
    double seconds = 0;

    // Sorts ms in place and takes the value at p times the count: with 1000 calls, p = 0.5 reads
    // index 500. The index is capped at the last entry, and an empty list answers 0.
    double percentile(double p)
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))];
    }
};

Calls openFor(const testsupport::TestServer &server, int clients, int seconds)
{
    std::vector<testsupport::TestServer::Login> logins;
    // All logins are stored before the first thread starts, because the threads hold references to
    // elements that a growing vector would move. This also keeps login time out of the
    // measurement.
    for (int i = 0; i < clients; ++i)
        logins.push_back(server.login());
    Calls calls;
    std::mutex mutex;
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(seconds) * 1000;
    std::vector<std::thread> threads;
    for (auto &login : logins)
        threads.emplace_back([&] {
            std::vector<double> mine;
            int failed = 0, wrongRows = 0;
            // The clock is checked only between calls, so one begun just before the end still runs
            // to completion and is counted.
            while (clock.elapsed() < end) {
                QElapsedTimer call;
                call.start();
                try {
                    // The exception is caught per call: the client carries on with its next call,
                    // and nothing escapes the thread, which would end the program.
                    if (login.client->open(QStringLiteral("DtsPNmVelso"), sql, params).rows.size() != 100)
                        ++wrongRows;
                } catch (const std::exception &) {
                    ++failed;
                }
                mine.push_back(call.nsecsElapsed() / 1e6);
            }
            std::lock_guard lock(mutex);
            calls.ms.insert(calls.ms.end(), mine.begin(), mine.end());
            calls.failed += failed;
            calls.wrongRows += wrongRows;
        });
    for (auto &t : threads)
        t.join();
    // Read after the joins, so the rate is divided by the real duration, including the calls that
    // ran past the end.
    calls.seconds = clock.nsecsElapsed() / 1e9;
    return calls;
}

double directPerSecond(const QString &file, int calls)
{
    server::SqliteDatabase db(file);
    QElapsedTimer timer;
    timer.start();
    // The connection is opened before the timer starts, so only the queries and the building of
    // their results are timed.
    for (int i = 0; i < calls; ++i)
        db.query(QStringLiteral("SELECT * FROM NM_VELSO WHERE ACT_USUA = ?1"), {QStringLiteral("BENCH")});
    return calls / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main()
{
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QStringLiteral("100")});
    if (server.skipped()) {
        printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    const bool postgres = server.isPostgres();
    Calls calls = openFor(server, Clients, Seconds);
    const double p99 = calls.percentile(0.99);
    printf("%s, default settings: %d clients opening 100 rows for %d s\n", postgres ? "PostgreSQL" : "SQLite", Clients, Seconds);
    printf("calls: %zu (%.0f/s), failed or unanswered: %d, wrong row count: %d\n", calls.ms.size(),
           double(calls.ms.size()) / calls.seconds, calls.failed, calls.wrongRows);
    printf("per call: p50 %.1f ms, p99 %.1f ms (goal: none failed, p99 < %d ms)\n", calls.percentile(0.5), p99,
           postgres ? 40 : 20);
    if (!postgres) {
        const double direct = directPerSecond(server.database(), 2000);
        printf("same SELECT on SQLite in process, one thread: %.0f calls/s\n", direct);
    }
    return 0;
}
