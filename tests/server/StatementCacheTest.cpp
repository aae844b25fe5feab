// Statements a connection keeps prepared: the same text under another restriction is authorized
// on its own, and kept statements give the answers fresh ones would.
#include "Schema.h"
#include "SqliteDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using server::Restriction;

// Runs SQL through one SQLite connection while the restriction, parameters, schema or scope
// changes, and checks that every run is authorized and answered for its own conditions. The
// fixture gives each test a new database file with the full schema and a scope of 1s, which covers
// the notes insertNote writes for COD_EMPR 1.
class KeptStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<server::SqliteDatabase>(folder.filePath(QStringLiteral("data.sqlite")));
        for (const QString &statement : server::createStatements(server::Engine::Sqlite))
            db->executeScript(statement);
        db->setScope(server::Scope{{1}, {1}, {1}, false});
    }

    // The number is part of the text, not a parameter, so each number makes a different statement.
    QString insertNote(int number) const
    {
        return QStringLiteral("INSERT INTO %1 (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) VALUES ('F', %2, 1, 7)")
            .arg(db->clientTable(QStringLiteral("GN_CONOT")))
            .arg(number);
    }

    // Declared before db so that the database is destroyed first and the folder is removed after
    // it.
    QTemporaryDir folder;
    std::unique_ptr<server::SqliteDatabase> db;
};

TEST_F(KeptStatements, TheSameTextUnderAnotherRestrictionIsAuthorizedOnItsOwn)
{
    const QString insert = insertNote(1);
    const Restriction writesNotes{false, QStringLiteral("GN_CONOT")};
    const struct {
        Restriction restriction;
        bool allowed;
    } runs[] = {
        {writesNotes, true},
        {Restriction{}, false},
        {Restriction{false, QStringLiteral("GN_NOTAS")}, false},
        {writesNotes, true},
    };
    int written = 0;
    for (const auto &run : runs) {
        // Emptied without a restriction before each run, so the count below can only be 1 or 0 for
        // this run's insert.
        db->executeScript(QStringLiteral("DELETE FROM GN_CONOT"));
        if (run.allowed) {
            db->clientQuery(insert, {}, run.restriction);
            ++written;
        } else {
            EXPECT_ANY_THROW(db->clientQuery(insert, {}, run.restriction)) << run.restriction.writableTable.toStdString();
        }
        EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) FROM GN_CONOT"), {}).rows[0][0].toInt(), run.allowed ? 1 : 0);
    }
    EXPECT_EQ(written, 2);
}

TEST_F(KeptStatements, AnswerAsFreshOnesAfterManyOthersAndASchemaChange)
{
    const Restriction writesNotes{false, QStringLiteral("GN_CONOT")};
    // A hundred different texts go through the connection before the count is first asked.
    for (int i = 1; i <= 100; ++i)
        db->clientQuery(insertNote(i), {}, writesNotes);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM GN_CONOT WHERE RMT_NOTA <= ?1");
    EXPECT_EQ(db->clientQuery(count, {50}, {}).rows[0][0].toInt(), 50);
    EXPECT_EQ(db->clientQuery(count, {10}, {}).rows[0][0].toInt(), 10);
    db->executeScript(QStringLiteral("CREATE TABLE EXTRA (A INTEGER)"));
    EXPECT_EQ(db->clientQuery(count, {20}, {}).rows[0][0].toInt(), 20);
    // Same text and same parameter as the line above: 20 notes under scope 1, none under scope 2.
    db->setScope(server::Scope{{2}, {2}, {2}, false});
    EXPECT_EQ(db->clientQuery(count, {20}, {}).rows[0][0].toInt(), 0);
    EXPECT_ANY_THROW(db->clientQuery(QStringLiteral("SELECT A FROM EXTRA"), {}, {}));
}

} // namespace
