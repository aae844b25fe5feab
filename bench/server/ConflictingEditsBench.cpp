// Fifty clients editing the same ten declarations for a while (60 s, or the seconds given), each
// a read, a change of the date FEC_PERU by one day from what it read, and an apply: every change
// accepted must show in the final dates; a change that met another one is rejected, never lost.
// PRAVEL_TEST_ENGINE=pg (with PRAVEL_TEST_PG_URL) runs it on PostgreSQL.
#include "Database.h"
#include "support/TestServer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// All dates are first set to one day, and their sum is taken over a direct database connection.
// The clients then compete through the server, each accepted edit being meant to raise the sum by
// exactly one day. Once all threads have joined, the rise in the sum is compared with the number
// of accepted edits, and any shortfall is reported as lost. Rejected and failed edits are counted
// apart and do not enter that comparison.
const QString rowsSql = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 AND FEC_ACAR >= '01/01/2030' ORDER BY NRO_CONT");

// Dates are added as day numbers, so one date moved by one day changes the total by 1, whichever
// row it is in.
double datesTotal(server::Database &db)
{
    double total = 0;
    for (const auto &row : db.query(QStringLiteral("SELECT FEC_PERU FROM NM_VELSO WHERE FEC_ACAR >= '2030-01-01'"), {}).rows)
        total += row[0].toDateTime().days();
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    // Anything below 1 becomes one second, including text that is not a number, which atoi reads
    // as 0.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QStringLiteral("10")});
    if (server.skipped()) {
        printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    auto db = server::openDatabase(server::Storage{server.database(), {}, {}});
    // Gives each row a known, non-null date before the first sum. The two engines need different
    // date literals.
    db->execute(QStringLiteral("UPDATE NM_VELSO SET FEC_PERU = %1 WHERE FEC_ACAR >= '2030-01-01'")
                    .arg(db->engine() == server::Engine::Sqlite ? QStringLiteral("'2030-01-01'") : QStringLiteral("DATE '2030-01-01'")));
    const double before = datesTotal(*db);

    std::atomic<long> accepted{0}, rejected{0}, failed{0};
    std::vector<testsupport::TestServer::Login> logins;
    for (int i = 0; i < 50; ++i)
        logins.push_back(server.login());
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> clients;
    for (auto &login : logins)
        clients.emplace_back([&] {
            // Seeded from the address of the client's own login, so the clients pick rows in
            // different sequences.
            QRandomGenerator random{quint32(reinterpret_cast<quintptr>(&login))};
            while (timer.elapsed() < seconds * 1000) {
                try {
                    const rpc::OpenResult rows = login.client->open(QStringLiteral("DtsPNmVelso"), rowsSql);
                    const rtl::VariantList &row = rows.rows[random.bounded(int(rows.rows.size()))];
                    // The row is sent back whole, as it was read, beside the single new value. The
                    // loop also notes which column holds the date to be raised.
                    rpc::Record original;
                    int date = 0;
                    for (int i = 0; i < rows.fields.size(); ++i) {
                        original.append({rows.fields[i].name, row[i]});
                        if (rows.fields[i].name == QLatin1String("FEC_PERU"))
                            date = i;
                    }
                    const rpc::Change change{rpc::ChangeKind::Modify, original,
                                             {{QStringLiteral("FEC_PERU"), rtl::DateTime(row[date].toDateTime().days() + 1)}}};
                    // An empty answer from apply means the change was accepted, and anything in it
                    // counts as a rejection.
                    if (login.client->apply(QStringLiteral("DtsPNmVelso"), rowsSql, {change}).isEmpty())
                        ++accepted;
                    else
                        ++rejected;
                } catch (const std::exception &) {
                    ++failed;
                }
            }
        });
    for (auto &c : clients)
        c.join();
    // Adding 0.5 before the cut rounds the rise to whole days, so a sum that is off by a tiny
    // fraction does not count as a loss: 1203 accepted and a rise of 1199.9999 give 1200 and 3
    // lost. It must follow the joins, when no edit is under way.
    const long lost = accepted - long(datesTotal(*db) - before + 0.5);
    printf("conflicting edits on %s, 50 clients, %d s: accepted %ld, rejected %ld, failed %ld, lost %ld (goal: 0 lost)\n",
           server.isPostgres() ? "PostgreSQL" : "SQLite", seconds, accepted.load(), rejected.load(), failed.load(), lost);
    return 0;
}
