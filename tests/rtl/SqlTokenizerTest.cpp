/*
 * Checks the SQL tokenizer through small statements whose tokens are easy to list by hand. The
 * shape helper turns the tokens into one compact string for a table of cases, and the other tests
 * use the token list directly to check coverage, word search, parenthesis balance, quoting and
 * number recognition. No test needs a database or shares state with another.
 */
#include "rtl/SqlTokenizer.h"

#include <gtest/gtest.h>

using rtl::SqlTokenKind;
using rtl::SqlTokens;

namespace {

// Kind letter and text of every code token: W word, Q quoted name, L literal, N number,
// P parameter, S symbol.
QString shape(const QString &sql)
{
    // Indexed by the numeric value of the token's kind, so the order must follow the enum; a kind
    // inserted in the middle would shift the letters of all later ones.
    static const char letters[] = {' ', 'C', 'W', 'Q', 'L', 'N', 'P', 'S'};
    const SqlTokens t(sql);
    QStringList parts;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].isCode())
            parts << QLatin1Char(letters[int(t[i].kind)]) + t.text(i).toString();
    return parts.join(u' ');
}

struct Case {
    const char *sql;
    const char *shape;
};

class SqlTokenizerShape : public testing::TestWithParam<Case> {};

TEST_P(SqlTokenizerShape, ReadsEveryKind)
{
    EXPECT_EQ(shape(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().shape));
}

// Comments vanish from the shape, so a parenthesis inside one yields no S. A dollar sign continues
// a word already begun (COD$1 is one W), but $1 alone gives the symbol $ and the number 1. In
// A::text each colon is its own symbol, not the start of a parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlTokenizerShape,
    testing::Values(
        Case{"SELECT * FROM T", "WSELECT S* WFROM WT"},
        Case{"WHERE A = 'it''s' AND B", "WWHERE WA S= L'it''s' WAND WB"},
        Case{"X = 'WHERE' --'", "WX S= L'WHERE'"},
        Case{"1 = 0 /*(*/) OR (COD_EMPR = 2 /*)*/", "N1 S= N0 S) WOR S( WCOD_EMPR S= N2"},
        Case{"DELETE FROM T AS \"WHERE\" WHERE K = :P_K", "WDELETE WFROM WT WAS Q\"WHERE\" WWHERE WK S= P:P_K"},
        Case{"A::text, 1.5e3, .5", "WA S: S: Wtext S, N1.5e3 S, N.5"},
        Case{"E'a\\'b' OR $$x'y$$ OR $t$z$t$", "LE'a\\'b' WOR L$$x'y$$ WOR L$t$z$t$"},
        Case{"COD$1 $1", "WCOD$1 S$ N1"},
        Case{"'open", "L'open"},
        Case{"Ñandú = 1", "WÑandú S= N1"}));

// Every character in exactly one token, also where a literal, name or comment runs to the end.
TEST(SqlTokenizer, TokensCoverTheTextExactly)
{
    // Each token must start where the previous one ended and the last must end at the text's size,
    // so a gap, an overlap or a lost tail fails.
    for (const char *sql : {"E'a\\", "E'\\", "'a''", "\"b", "/* c", "-- d", "$t$x", "A = 1"}) {
        const SqlTokens t(QString::fromUtf8(sql));
        qsizetype at = 0;
        for (const rtl::SqlToken &token : t.tokens()) {
            EXPECT_EQ(token.start, at) << sql;
            at = token.end();
        }
        EXPECT_EQ(at, t.sql().size()) << sql;
    }
}

TEST(SqlTokenizer, FindsWordsOutsideParenthesesAndLiterals)
{
    // Of the three FROMs one is in a literal and one in parentheses; only the third is followed by
    // NM_VELSO.
    const SqlTokens t(QStringLiteral("SELECT 'FROM' AS K, (SELECT 1 FROM X) FROM NM_VELSO V"));
    const qsizetype from = t.findWord(u"FROM");
    ASSERT_GE(from, 0);
    EXPECT_EQ(t.name(t.nextCode(from + 1)), QStringLiteral("NM_VELSO"));
    EXPECT_TRUE(t.balanced());
    // The opening parenthesis is in a comment, which leaves the closing one without a partner.
    EXPECT_FALSE(SqlTokens(QStringLiteral("A /*(*/ )")).balanced());
    EXPECT_TRUE(SqlTokens(QStringLiteral("A = ')'")).balanced());
}

TEST(SqlTokenizer, LiteralsQuotedAndRead)
{
    EXPECT_EQ(rtl::SqlQuoted(QStringLiteral("O'Hara")), QStringLiteral("'O''Hara'"));
    EXPECT_EQ(rtl::SqlLiteralValue(u"'O''Hara'"), QStringLiteral("O'Hara"));
    EXPECT_EQ(rtl::SqlLiteralValue(u"E'a\\'b'"), QStringLiteral("a'b"));
    EXPECT_EQ(rtl::SqlLiteralValue(u"$t$x$t$"), QStringLiteral("x"));
    EXPECT_EQ(SqlTokens(QStringLiteral("\"a\"\"b\"")).name(0), QStringLiteral("a\"b"));
}

TEST(SqlTokenizer, BareNumbers)
{
    for (const char *yes : {"12", "-1.5", "+.5", "1e3", "2.E-4", "7."})
        EXPECT_TRUE(rtl::IsSqlNumber(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"", "-", ".", "1e", "1,5", "12 ", "0x10", "1.2.3", "e3"})
        EXPECT_FALSE(rtl::IsSqlNumber(QString::fromLatin1(no))) << no;
}

} // namespace
