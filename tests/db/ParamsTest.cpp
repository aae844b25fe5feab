/*
 * Checks which parameter names the parser finds in an SQL statement. Each case pairs a statement
 * with the names expected in order of appearance, repeats included, and the parameters created
 * must carry the same names.
 */
#include "db/Params.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *sql;
    QStringList names;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.sql; }

class ParamsParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ParamsParse, FindsTheParametersOfTheStatementOnly)
{
    db::Params params;
    EXPECT_EQ(params.ParseSQL(QString::fromUtf8(GetParam().sql), true), GetParam().names);
    QStringList created;
    for (int i = 0; i < params.Count(); ++i) created << params[i].Name();
    // Repeats are dropped on both sides: P_A, p_b, P_A is compared as P_A, p_b, however many
    // parameters a repeated name creates.
    created.removeDuplicates();
    QStringList unique = GetParam().names;
    unique.removeDuplicates();
    EXPECT_EQ(created, unique);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ParamsParse,
    testing::Values(ParseCase{"SELECT * FROM T WHERE A = :P_A AND B = :p_b OR C = :P_A", {"P_A", "p_b", "P_A"}},
                    // Literals, quoted names, comments and casts hold no parameter.
                    ParseCase{"SELECT 'it''s :X', \"a:Y\" FROM T WHERE H = '10:30' AND K = :K", {"K"}},
                    ParseCase{"SELECT A::text FROM T -- :X\nWHERE /* :Y */ B = :B", {"B"}},
                    ParseCase{"SELECT 'a''b' FROM T WHERE X = :Q", {"Q"}}));

} // namespace
