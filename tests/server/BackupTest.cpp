// A backup taken while clients write holds every row committed before it started, and restores
// into an empty database; neither command overwrites what exists.
#include "ServerCommand.h"

#include "SchemaVersions.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The writers name their rows 'copia', which tells them apart from the demo data.
QSet<int> copiedCostCentres(server::Database &db)
{
    QSet<int> codes;
    for (const rtl::VariantList &row : db.query(QStringLiteral("SELECT COD_CCOS FROM GN_CCOST WHERE NOM_CCOS = 'copia'"), {}).rows)
        codes.insert(row[0].toInt());
    return codes;
}

// Leaves the server's database without a table, as a new one is.
void empty(const testsupport::TestServer &s)
{
    // The PostgreSQL database itself stays and is cleared table by table; CASCADE removes the
    // constraints that refer to a table, so the order of the drops does not matter. The function
    // is dropped by its own statement.
    if (s.isPostgres()) {
        auto db = direct(s);
        for (const QString &table : server::existingTables(*db))
            db->executeScript(QStringLiteral("DROP TABLE %1 CASCADE").arg(table));
        db->executeScript(QStringLiteral("DROP FUNCTION IF EXISTS public.pv_empresas(integer)"));
    } else {
        // A write-ahead log left beside a new database file would belong to the old one, so the
        // side files go too. Removing a file that does not exist only answers false, which is
        // ignored.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(s.database() + QLatin1String(suffix));
    }
}

TEST(Backup, CopyTakenWhileTwentyClientsWriteHoldsEveryCommittedRow)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    constexpr int Writers = 20;
    std::mutex mutex;
    // A code enters attempted before its insert is sent and committed after the server has
    // accepted it. The rows really stored therefore lie between the two sets at any moment.
    QSet<int> committed, attempted;
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w) {
        // The number w is captured by value because the loop changes it; the rest is shared by
        // reference and outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            auto login = s.login();
            for (int i = 0; i < 300 && !stop; ++i) {
                // Each writer has its own block of codes, so no two inserts collide: writer 0 uses
                // 100 to 399, writer 19 uses 19100 to 19399.
                const int code = 100 + w * 1000 + i;
                {
                    std::lock_guard lock(mutex);
                    attempted.insert(code);
                }
                const rpc::Record row{{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_CCOS"), code},
                                      {QStringLiteral("NOM_CCOS"), QStringLiteral("copia")}};
                if (!login.client->apply(QStringLiteral("DtsPGnCcost"), QStringLiteral("SELECT * FROM GN_CCOST"),
                                         {{rpc::ChangeKind::Insert, {}, row}}).isEmpty()) {
                    ++failures;
                    return;
                }
                std::lock_guard lock(mutex);
                committed.insert(code);
            }
        });
    }
    const auto committedNow = [&] {
        std::lock_guard lock(mutex);
        return committed;
    };
    // The backup needs rows to hold before it starts. A failure ends the wait too, since writers
    // that gave up might never reach 100.
    while (committedNow().size() < 100 && failures == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const QSet<int> beforeBackup = committedNow();
    const QString file = s.folder() + QStringLiteral("/copia.backup");
    const CommandResult backup = runServerCommand(databaseArguments(s) << QStringLiteral("--backup") << file);
    // Read before the writers are told to stop, so that growth since beforeBackup comes from
    // writes made while the command ran.
    const QSet<int> afterBackup = committedNow();
    stop = true;
    // The joins come before the assertions: a failed ASSERT returns from the test, and destroying
    // a thread not yet joined would terminate the process.
    for (std::thread &t : writers)
        t.join();
    ASSERT_EQ(failures, 0);
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_GT(afterBackup.size(), beforeBackup.size()) << "the clients did not write while the backup ran";

    s.stop();
    empty(s);
    const CommandResult restore = runServerCommand(databaseArguments(s) << QStringLiteral("--restore") << file);
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    s.start();
    auto db = direct(s);
    const QSet<int> restored = copiedCostCentres(*db);
    // Rows committed during the backup may be in the copy or not, so only those from before it are
    // required.
    EXPECT_TRUE(restored.contains(beforeBackup)) << restored.size() << " of " << beforeBackup.size();
    // The upper bound is attempted, not committed, because a row can be stored before its writer
    // has noted it as committed.
    EXPECT_TRUE(attempted.contains(restored)) << "rows no client wrote";
    EXPECT_FALSE(s.login().session.isEmpty());
    // A user of company 1 alone still sees only that company's employees.
    const int ownEmployees = db->query(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1"), {}).rows[0][0].toInt();
    // The expected count comes from a direct connection that names the company; the reader's
    // statement names none, so the restored database and server must do the filtering.
    EXPECT_EQ(s.login(QString::fromLatin1(testsupport::TestServer::Reader)).client->open(QStringLiteral("DtsPBiEmple"), QStringLiteral("SELECT * FROM BI_EMPLE")).rows.size(), ownEmployees);
}

TEST(Backup, NeitherCommandOverwritesWhatExists)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    const QString file = s.folder() + QStringLiteral("/existente.backup");
    {
        // The inner block closes the file, so its bytes are written out before the command looks
        // at it.
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("no es una copia");
    }
    const CommandResult backup = runServerCommand(databaseArguments(s) << QStringLiteral("--backup") << file);
    EXPECT_NE(backup.exitCode, 0);
    EXPECT_TRUE(backup.err.contains(QStringLiteral("exists already"))) << backup.err.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("no es una copia"));

    const QString copy = s.folder() + QStringLiteral("/buena.backup");
    ASSERT_EQ(runServerCommand(databaseArguments(s) << QStringLiteral("--backup") << copy).exitCode, 0);
    auto db = direct(s);
    // The database now differs from the copy. A restore that wrote over it would bring the old
    // name back, so 'Cambiada' has to survive.
    db->execute(QStringLiteral("UPDATE GN_EMPRE SET NOM_EMPR = 'Cambiada' WHERE COD_EMPR = 1"));
    const CommandResult restore = runServerCommand(databaseArguments(s) << QStringLiteral("--restore") << copy);
    EXPECT_NE(restore.exitCode, 0);
    EXPECT_TRUE(restore.err.contains(QStringLiteral("holds tables already"))) << restore.err.toStdString();
    EXPECT_EQ(db->query(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"), {}).rows[0][0].toString(),
              QStringLiteral("Cambiada"));
}

} // namespace
