/*
 * Checks the translation of client SQL for the engine that will run it, and the ISO text in which
 * dates are written. translateSql answers both the new text and the parameter names in the order
 * of their numbers, so the caller can bind by position. Each test is a table of inputs and exact
 * outputs, and much of it shows what must stay unchanged: literals, quoted names and comments.
 */
#include "Dialect.h"
#include "Values.h"

#include <gtest/gtest.h>

namespace {

using server::Engine;

TEST(Dialect, NamedParametersBecomePositional)
{
    // A name gets its number at its first appearance and keeps it: P_A is ?1 both times, so the
    // list holds it once. Names are reported in capitals, :p_b as P_B. The double colon of a cast
    // starts no parameter.
    const struct {
        const char *sql;
        Engine engine;
        const char *expected;
        const char *parameters;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :P_A AND B = :p_b OR A = :P_A", Engine::Sqlite, "SELECT * FROM T WHERE A = ?1 AND B = ?2 OR A = ?1", "P_A,P_B"},
        {"SELECT * FROM T WHERE A = :P_A", Engine::Postgres, "SELECT * FROM T WHERE A = $1", "P_A"},
        {"SELECT ':P_X', \":P_Y\" FROM T -- :P_Z\n", Engine::Sqlite, "SELECT ':P_X', \":P_Y\" FROM T -- :P_Z\n", ""},
        {"SELECT A::text /* :P_C */ FROM T", Engine::Postgres, "SELECT A::text /* :P_C */ FROM T", ""},
        {"SELECT 'it''s' FROM T WHERE X = :PST_X", Engine::Sqlite, "SELECT 'it''s' FROM T WHERE X = ?1", "PST_X"},
    };
    for (const auto &c : cases) {
        const auto out = server::translateSql(QString::fromUtf8(c.sql), c.engine, QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(out.sql, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(out.parameters.join(u','), QString::fromUtf8(c.parameters)) << c.sql;
    }
}

TEST(Dialect, DateLiteralsInTheUserFormatBecomeIsoOnSqlite)
{
    // The user's format decides the reading: 01/03 with the day first and 03/01 with the month
    // first are both 1 March. Text that is no real date, such as 31/02/2024, is left as it stands.
    const struct {
        const char *sql;
        const char *format;
        const char *expected;
    } cases[] = {
        {"WHERE F > '01/03/2024'", "dd/mm/yyyy", "WHERE F > '2024-03-01'"},
        {"WHERE F > '03/01/2024'", "mm/dd/yyyy", "WHERE F > '2024-03-01'"},
        {"WHERE F = '15/03/2024 10:30:00'", "dd/mm/yyyy", "WHERE F = '2024-03-15 10:30:00'"},
        {"WHERE N = 'C1-001' AND M = '31/02/2024'", "dd/mm/yyyy", "WHERE N = 'C1-001' AND M = '31/02/2024'"},
        {"WHERE N = '12'", "dd/mm/yyyy", "WHERE N = '12'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(server::translateSql(QString::fromUtf8(c.sql), Engine::Sqlite, QString::fromUtf8(c.format)).sql,
                  QString::fromUtf8(c.expected))
            << c.sql;
    // For PostgreSQL the literal passes through unchanged.
    EXPECT_EQ(server::translateSql(QStringLiteral("WHERE F > '01/03/2024'"), Engine::Postgres, QStringLiteral("dd/mm/yyyy")).sql,
              QStringLiteral("WHERE F > '01/03/2024'"));
}

TEST(Dialect, TodayIsTheLocalDateOnBothEngines)
{
    // SQLite's own CURRENT_DATE is in UTC, which near midnight can be another day than the local
    // one. The word is matched in either case, but not inside a literal or a longer name.
    const struct {
        Engine engine;
        const char *sql;
        const char *expected;
    } cases[] = {
        {Engine::Sqlite, "WHERE F < current_date", "WHERE F < DATE('now', 'localtime')"},
        {Engine::Sqlite, "WHERE N = 'CURRENT_DATE' AND CURRENT_DATES = 1", "WHERE N = 'CURRENT_DATE' AND CURRENT_DATES = 1"},
        {Engine::Postgres, "WHERE F < CURRENT_DATE", "WHERE F < CURRENT_DATE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(server::translateSql(QString::fromUtf8(c.sql), c.engine, QStringLiteral("dd/mm/yyyy")).sql,
                  QString::fromUtf8(c.expected))
            << c.sql;
}

TEST(Values, IsoTextKeepsDatesWithoutTimeShort)
{
    // A time of midnight is left out, and milliseconds appear only when they are not zero. For
    // -1.25 the fraction is read as 06:00 of the day before day zero.
    const struct {
        rtl::DateTime value;
        const char *text;
    } cases[] = {
        {rtl::DateTime::encode(2024, 3, 1), "2024-03-01"},
        {rtl::DateTime::encode(2024, 3, 1, 13, 5, 9), "2024-03-01 13:05:09"},
        {rtl::DateTime::encode(2024, 3, 1, 13, 5, 9, 250), "2024-03-01 13:05:09.250"},
        {rtl::DateTime(0.0), "1899-12-30"},
        {rtl::DateTime(-1.25), "1899-12-29 06:00:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(server::isoText(c.value), QString::fromLatin1(c.text));
        rtl::DateTime back;
        ASSERT_TRUE(server::parseIso(QString::fromLatin1(c.text), back)) << c.text;
        // The tolerance of 1e-9 days is about 0.09 ms, so an error of one millisecond would still
        // be seen.
        EXPECT_NEAR(back.days(), c.value.days(), 1e-9) << c.text;
    }
    rtl::DateTime ignored;
    // Refused by the answer, without an exception: a month 13, text after the date, the user's own
    // format and an empty string.
    for (const char *bad : {"2024-13-01", "2024-03-01x", "01/03/2024", ""})
        EXPECT_FALSE(server::parseIso(QString::fromLatin1(bad), ignored)) << bad;
}

} // namespace
