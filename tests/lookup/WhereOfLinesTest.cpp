/*
 * Runs FindWhere on small SELECT statements split into lines and checks the line and column it
 * reports for the statement's own WHERE.
 */
#include "lookup/WhereOfLines.h"

#include <gtest/gtest.h>

namespace {

struct WhereCase {
    QStringList lines;
    // Both count from zero; a line of -1 stands for a statement without a WHERE of its own.
    qsizetype line, column;
};

void PrintTo(const WhereCase &c, std::ostream *os) { *os << c.lines.join(u'|').toStdString(); }

class WhereOfLinesTest : public testing::TestWithParam<WhereCase> {};

TEST_P(WhereOfLinesTest, FindsTheStatementsOwnWhere)
{
    const lookup::WhereOfLines found = lookup::FindWhere(GetParam().lines);
    EXPECT_EQ(found.line, GetParam().line);
    // Without a WHERE the column has no meaning, so the 0 in those cases is not compared.
    if (found.line >= 0) {
        EXPECT_EQ(found.column, GetParam().column);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhereOfLinesTest,
    testing::Values(WhereCase{{"SELECT A FROM T"}, -1, 0},
                    WhereCase{{"SELECT A FROM T", "  where B = 1"}, 1, 2},
                    // Values, comments and sub-selects hold no WHERE of the statement.
                    WhereCase{{"SELECT A FROM T WHERE X = 'WHERE'"}, 0, 16},
                    WhereCase{{"SELECT A, 'x", "WHERE y' FROM T -- WHERE", "WHERE B = 1"}, 2, 0},
                    WhereCase{{"SELECT (SELECT B FROM C WHERE D = 1) FROM T"}, -1, 0},
                    WhereCase{{"SELECT A FROM T", "WHERE A IN (SELECT B FROM C WHERE D = 1)"}, 1, 0}));

} // namespace
