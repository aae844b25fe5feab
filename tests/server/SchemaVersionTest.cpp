// A database of an earlier schema version is brought forward at start-up with its rows intact;
// one of a newer version is refused and left as it is.
#include "ServerCommand.h"

#include "SchemaVersions.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// First value of the first row, for queries that return a single number. value(0) avoids indexing
// past the end when no row comes back.
int scalar(server::Database &db, const QString &sql) { return db.query(sql, {}).rows.value(0).value(0).toInt(); }

// Looks the index up in the catalog of the engine in use. PostgreSQL folds unquoted names to lower
// case, so the name is lowered there; SQLite keeps it as it was written.
bool hasIndex(server::Database &db, const QString &name)
{
    return scalar(db, db.engine() == server::Engine::Sqlite
                          ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(name)
                          : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = 'public' AND indexname = '%1'")
                                .arg(name.toLower())) == 1;
}

// How many rows each demo table holds per company (or user), and a name, as text.
QStringList rows(server::Database &db)
{
    const std::pair<const char *, const char *> tables[] = {
        {"GN_EMPRE", "COD_EMPR"}, {"BI_EMPLE", "COD_EMPR"}, {"NM_CONTR", "COD_EMPR"}, {"NM_VELSO", "COD_EMPR"},
        {"GN_CALEN", "COD_EMPR"}, {"GN_UEMPR", "COD_EMPR"}, {"GN_USUAR", "COD_USUA"}, {"PV_CLAVE", "COD_USUA"}};
    QStringList all;
    for (const auto &[table, group] : tables) {
        // The grouping column fills both places marked %2. Ordering by it makes two calls on the
        // same data give the same list, which the comparison before and after an upgrade relies
        // on.
        const server::ResultSet r = db.query(
            QStringLiteral("SELECT %2, COUNT(*) FROM %1 GROUP BY %2 ORDER BY 1").arg(QLatin1String(table), QLatin1String(group)), {});
        for (const rtl::VariantList &row : r.rows)
            all.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(table), rtl::VarToStr(row[0]), rtl::VarToStr(row[1])));
    }
    // Counts alone would not notice altered text, so one stored name is compared too.
    all.append(db.query(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"), {}).rows.value(0).value(0).toString());
    return all;
}

struct FirstVersion {
    const char *name;
    bool keepsVersions; // false: made before the server kept versions
};

// The fixture shares no server: each test alters the schema and so starts its own.
class SchemaUpgrade : public testing::TestWithParam<FirstVersion> {};

// The first version: no indexes of step 2, a column added since missing, and version 1 recorded
// (or no version table at all).
void makeFirstVersion(server::Database &db, bool keepsVersions)
{
    db.executeScript(QStringLiteral("DROP INDEX PV_OUTBX_PEND"));
    db.executeScript(QStringLiteral("DROP INDEX PV_SESSI_USUA"));
    // The values of this column are lost here. rows() does not read them, so its result can still
    // be compared after the upgrade.
    db.executeScript(QStringLiteral("ALTER TABLE GN_EMPRE DROP COLUMN EMP_DEFA"));
    // Only the record of version 1 stays, to match the schema made above.
    if (keepsVersions)
        db.execute(QStringLiteral("DELETE FROM PV_VERSI WHERE NUM_VERS > 1"));
    else
        db.executeScript(QStringLiteral("DROP TABLE PV_VERSI"));
}

TEST_P(SchemaUpgrade, StartUpBringsTheFirstVersionForwardWithItsRows)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    // The server is stopped before its schema is taken back, and started again only once the check
    // has been tried on the old one.
    s.stop();
    QStringList before;
    {
        // The braces release this connection before the command below opens the database.
        auto db = direct(s);
        makeFirstVersion(*db, GetParam().keepsVersions);
        before = rows(*db);
    }

    const CommandResult check = runServerCommand(databaseArguments(s) << QStringLiteral("--check-schema"));
    // The exit code tells the states apart: 3 when steps are pending, 0 when the schema is
    // current, and 1 when the database is newer than the server.
    EXPECT_EQ(check.exitCode, 3) << check.err.toStdString();
    // Version 1 is expected in both cases, so a database without a version table has to be taken
    // for the first version.
    EXPECT_TRUE(check.out.contains(QStringLiteral("Schema version 1 (this server's: %1)").arg(server::currentSchemaVersion())))
        << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("GN_EMPRE.EMP_DEFA"))) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("Would run step 2"))) << check.out.toStdString();
    {
        auto db = direct(s);
        EXPECT_FALSE(hasIndex(*db, QStringLiteral("PV_OUTBX_PEND"))) << "--check-schema changed the database";
        // The check must not create the version table either: it exists afterwards only if it did
        // before.
        EXPECT_EQ(server::existingTables(*db).contains(QStringLiteral("PV_VERSI")), GetParam().keepsVersions);
    }

    s.start();
    auto db = direct(s);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT MAX(NUM_VERS) FROM PV_VERSI")), server::currentSchemaVersion());
    // Together with the maximum above, this shows that each version left its row. With a current
    // version of 3, say, a skipped record would give a maximum of 3 but a count of 2.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM PV_VERSI")), server::currentSchemaVersion());
    EXPECT_TRUE(hasIndex(*db, QStringLiteral("PV_OUTBX_PEND")));
    EXPECT_TRUE(hasIndex(*db, QStringLiteral("PV_SESSI_USUA")));
    // COUNT of a column leaves nulls out. The query needs the column to exist again, and zero
    // means that no company was given a value in it.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(EMP_DEFA) FROM GN_EMPRE")), 0);
    EXPECT_EQ(rows(*db), before);
    // The upgraded database must also serve: a login has to yield a session.
    EXPECT_FALSE(s.login().session.isEmpty());
    const CommandResult again = runServerCommand(databaseArguments(s) << QStringLiteral("--check-schema"));
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, SchemaUpgrade,
                         testing::Values(FirstVersion{"kept", true}, FirstVersion{"beforeVersionsWereKept", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// As behind a balancer after an upgrade: every server starts, and each step runs once.
TEST(SchemaVersion, ServersStartingTogetherUpgradeOnce)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    s.stop();
    {
        auto db = direct(s);
        makeFirstVersion(*db, true);
    }
    // With --no-serve the command ends after its start-up work, so the threads can be joined and
    // the exit codes read.
    const QStringList arguments = databaseArguments(s) << QStringLiteral("--key-file") << s.folder() + QStringLiteral("/appserver.key")
                                                       << QStringLiteral("--no-serve");
    std::vector<CommandResult> results(4);
    std::vector<std::thread> servers;
    // Each thread writes through a reference to its own element of a vector that is no longer
    // resized, so no lock is needed.
    for (CommandResult &result : results)
        servers.emplace_back([&] { result = runServerCommand(arguments); });
    for (std::thread &t : servers)
        t.join();
    for (const CommandResult &result : results)
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    auto db = direct(s);
    // A step run by two servers would either leave an extra row here or show as a failed exit code
    // above.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM PV_VERSI")), server::currentSchemaVersion());
    EXPECT_TRUE(hasIndex(*db, QStringLiteral("PV_OUTBX_PEND")));
}

TEST(SchemaVersion, NewerDatabaseIsRefusedAndLeftAsItIs)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    s.stop();
    const int newer = server::currentSchemaVersion() + 1;
    {
        auto db = direct(s);
        // One version past this server's own is enough to make the database newer.
        db->execute(QStringLiteral("INSERT INTO PV_VERSI (NUM_VERS, FEC_VERS) VALUES (%1, CURRENT_TIMESTAMP)").arg(newer));
        // What this server would otherwise recreate at start-up.
        db->executeScript(QStringLiteral("DROP INDEX PV_SESSI_USUA"));
    }
    // The refusal has to stop the start itself, and the log must name both versions.
    EXPECT_THROW(s.start(), rtl::Exception);
    EXPECT_TRUE(s.log().contains(QStringLiteral("La base de datos tiene la versión %1 del esquema, más nueva que la %2")
                                     .arg(newer).arg(server::currentSchemaVersion())))
        << s.log().toStdString();
    auto db = direct(s);
    EXPECT_FALSE(hasIndex(*db, QStringLiteral("PV_SESSI_USUA")));
    // The versions up to the current one have a row each and the test added one, so the count
    // equals the newer number: with a current version of 2, three rows.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM PV_VERSI")), newer);

    const CommandResult check = runServerCommand(databaseArguments(s) << QStringLiteral("--check-schema"));
    // This is 1 and not 3, since a newer database has no step that this server could run.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("Newer than this server"))) << check.out.toStdString();
}

} // namespace
