// The example language: one row per case, written after " and " (no WHERE flag).
#include "qbe/ExampleLanguage.h"
#include "qbe/QbeError.h"

#include <gtest/gtest.h>

using namespace qbe;

namespace {

// One example typed into a grid row of the given column and type, with the condition it must
// produce. tabla is the prefix put before an unqualified column: V and V. give the same result, a
// lone dot gives none, and C.NOM_EMPL keeps its own.
struct Case {
    const char *type;
    const char *column;
    const char *example;
    const char *expected; // condition without the connector; "" = row skipped; null = refused
    const char *tabla = "";
};

// The column type decides how an example is read. For S, text that isn't a recognised operator is
// a LIKE pattern: "  D'Arcy_ " is trimmed and its apostrophe doubled, and even "is null" in small
// letters or "> 'M'" is taken as a pattern. For I, a bare 5 becomes COD_EMPL=5. O''Brien, with its
// apostrophe doubled already, yields no condition.
const Case kCases[] = {
    // strings: LIKE patterns without regard to case, operators passed through
    {"S", "NOM_EMPL", "GARC%", "(UPPER(NOM_EMPL) like UPPER('GARC%'))"},
    {"S", "NOM_EMPL", "  D'Arcy_ ", "(UPPER(NOM_EMPL) like UPPER('D''Arcy_'))"},
    {"S", "NOM_EMPL", "O''Brien", ""},
    {"S", "NOM_EMPL", "= 'ABC'", "(NOM_EMPL = 'ABC')"},
    {"S", "NOM_EMPL", "<> 'X'", "(NOM_EMPL <> 'X')"},
    {"S", "NOM_EMPL", "in ('A','B')", "(NOM_EMPL in ('A','B'))"},
    {"S", "NOM_EMPL", "INES%", "(UPPER(NOM_EMPL) like UPPER('INES%'))"},
    {"S", "NOM_EMPL", "IS NULL", "(UPPER(NOM_EMPL) IS NULL)"},
    {"S", "NOM_EMPL", "is null", "(UPPER(NOM_EMPL) like UPPER('is null'))"},
    {"S", "NOM_EMPL", "> 'M'", "(UPPER(NOM_EMPL) like UPPER('> ''M'''))"},
    // numbers and other types: a bare number is equality
    {"I", "COD_EMPL", "5", "(COD_EMPL=5)"},
    {"I", "COD_EMPL", "> 5", "(COD_EMPL > 5)"},
    {"I", "COD_EMPL", "-5", "(COD_EMPL=-5)"},
    {"I", "COD_EMPL", "between 1 and 9", "(COD_EMPL between 1 and 9)"},
    {"I", "COD_EMPL", "not in (1, 2)", "(COD_EMPL not in (1, 2))"},
    {"I", "COD_EMPL", "IS NOT NULL", "(COD_EMPL IS NOT NULL)"},
    {"I", "COD_EMPL", "5 or COD_EMPL=7", "(COD_EMPL=5 or COD_EMPL=7)"},
    {"I", "COD_EMPL", "=1) OR (1=1", "((COD_EMPL =1) OR (1=1))"},
    {"I", "COD_EMPL", ">=1.5e3", "(COD_EMPL >=1.5e3)"},
    // dates: templates ignored, a date is compared as quoted text
    {"D", "FEC_INGR", "dd/MM/yyyy", ""},
    {"D", "FEC_INGR", "mm/dd/yy", ""},
    {"D", "FEC_INGR", "31/12/2020", "(FEC_INGR = '31/12/2020')"},
    {"D", "FEC_INGR", "31/12/2020' or '1'='1", "(FEC_INGR = '31/12/2020'' or ''1''=''1')"},
    {"D", "FEC_INGR", ">= '01/01/2020'", "(FEC_INGR >= '01/01/2020')"},
    {"D", "FEC_INGR", "between '01/01/2020' and '31/12/2020'",
     "(FEC_INGR between '01/01/2020' and '31/12/2020')"},
    // memos
    {"M", "OBS_ERVA", "abc%", "(OBS_ERVA like 'abc%')"},
    {"M", "OBS_ERVA", "IS NULL", "(OBS_ERVA IS NULL)"},
    {"M", "OBS_ERVA", "in ('a')", ""},
    // expr: free conditions on the grid's columns
    {"S", "NOM_EMPL", "expr(COD_EMPL=1 OR NOM_EMPL='A')", "(COD_EMPL=1 OR NOM_EMPL='A')"},
    {"I", "COD_EMPL", "EXPR ( upper(NOM_EMPL) like 'A%' )", "( upper(NOM_EMPL) like 'A%' )"},
    {"I", "COD_EMPL", "expr(COD_EMPL=1) or (1=1)", "((COD_EMPL=1) or (1=1))"},
    {"I", "COD_EMPL", "expr(COD_EMPL=1) DROP", ""},
    {"I", "COD_EMPL", "expr(COD_EMPL in (select 1))", ""},
    // the column prefix
    {"S", "NOM_EMPL", "A%", "(UPPER(V.NOM_EMPL) like UPPER('A%'))", "V"},
    {"S", "NOM_EMPL", "A%", "(UPPER(V.NOM_EMPL) like UPPER('A%'))", "V."},
    {"S", "NOM_EMPL", "A%", "(UPPER(NOM_EMPL) like UPPER('A%'))", "."},
    {"S", "C.NOM_EMPL", "A%", "(UPPER(C.NOM_EMPL) like UPPER('A%'))", "V"},
    {"I", "COD_EMPL", "= V.COD_EMPL", "(V.COD_EMPL = V.COD_EMPL)", "V"},
    // refused: anything that would leave the condition
    {"I", "COD_EMPL", "> 5; DELETE FROM NM_VELSO", nullptr},
    {"I", "COD_EMPL", "> 5 -- x", nullptr},
    {"I", "COD_EMPL", "> 5 /* x */", nullptr},
    {"I", "COD_EMPL", "5 union select 1", nullptr},
    {"S", "NOM_EMPL", "= 'a' or 1 in (select 1)", nullptr},
    {"S", "NOM_EMPL", "= 'abc", nullptr},
    {"S", "NOM_EMPL", "= ABC", nullptr},
    {"S", "NOM_EMPL", "= \"NOM_EMPL\"", nullptr},
    {"I", "COD_EMPL", "expr(pg_sleep(10) = 1)", nullptr},
    {"I", "COD_EMPL", "expr(COD_EMPL=1))", nullptr},
    {"I", "COD_EMPL", "> 5 ||", nullptr},
    {"D", "FEC_INGR", "> 01/01/2020", nullptr},
    // only the plain literal both engines read alike, and no parameter
    {"S", "NOM_EMPL", "= E'a\\' or 1=1 --'", nullptr},
    {"S", "NOM_EMPL", "= $$a$$", nullptr},
    {"I", "COD_EMPL", "= :P_COD", nullptr},
};

class ExampleLanguage : public testing::TestWithParam<Case> {};

TEST_P(ExampleLanguage, WritesOneCondition)
{
    const Case &c = GetParam();
    // The two leading rows have empty examples, so they add no condition, but they make both
    // columns known to the grid. An expr example under one column can then name the other.
    const ExampleRows rows = {{"NOM_EMPL", "Nombre", "S", ""}, {"COD_EMPL", "Código", "I", ""},
                              {c.column, "Campo", c.type, c.example}};
    ExampleContext context;
    context.tabla = c.tabla;
    context.dateTemplate = "dd/MM/yyyy";
    // Null has to be tested before the text is looked at, because the code below reads its first
    // character.
    if (!c.expected) {
        EXPECT_THROW(AsignarSQL(rows, context), EQbeError);
        return;
    }
    // A skipped row leaves no connector behind either: the result is empty, not a lone " and ".
    const QString expected = *c.expected ? QString(" and ") + c.expected : QString();
    EXPECT_EQ(AsignarSQL(rows, context).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExampleLanguage, testing::ValuesIn(kCases));

TEST(ExampleLanguageText, WhereFirstThenAndThenOrder)
{
    const ExampleRows rows = {{"NOM_EMPL", "Nombre", "S", "A%"},
                              {"FEC_INGR", "Ingreso", "D", ""},
                              {"COD_EMPL", "Código", "I", "> 3"}};
    ExampleContext context;
    // With the flag set the text opens with where, and the later condition is joined by and. The
    // empty FEC_INGR row adds nothing between them but can still be sorted by.
    context.whereFlag = true;
    context.tabla = "V";
    // An order item is a column, " - " and a direction. The prefix is added only where it is
    // missing, so V.FEC_INGR doesn't become V.V.FEC_INGR.
    context.order = {"NOM_EMPL - ASC", "V.FEC_INGR - DESC", "COD_EMPL - DESC"};
    EXPECT_EQ(AsignarSQL(rows, context).toStdString(),
              " where  (UPPER(V.NOM_EMPL) like UPPER('A%')) and (V.COD_EMPL > 3)"
              " order by V.NOM_EMPL ASC,V.FEC_INGR DESC,V.COD_EMPL DESC");
}

TEST(ExampleLanguageText, RefusesOrderItemsOutsideTheGrid)
{
    const ExampleRows rows = {{"NOM_EMPL", "Nombre", "S", ""}};
    // One item carries text beyond a column name, one has no direction, and one names a column
    // that isn't in the grid.
    for (const char *item : {"NOM_EMPL; DROP TABLE NM_VELSO - ASC", "NOM_EMPL", "OTRO - DESC"}) {
        ExampleContext context;
        context.order = {item};
        EXPECT_THROW(AsignarSQL(rows, context), EQbeError) << item;
    }
}

TEST(ExampleLanguageText, ErrorNamesTheRowAndDeepNestingIsRefused)
{
    ExampleRows rows = {{"COD_EMPL", "Código", "I", "> 5;"}};
    try {
        AsignarSQL(rows, {});
        FAIL();
    } catch (const EQbeError &error) {
        // The message names the row by its caption, Código, and not by its column, and quotes the
        // character that was refused.
        EXPECT_EQ(error.message().toStdString(), "Expresión QBE no válida en [Código]: carácter no permitido <;>");
    }
    // The parentheses balance, so it is the depth of 5000 levels that must be refused. A parser
    // that calls itself for each level could otherwise run out of stack.
    rows[0].lStValoCampo = "expr(" + QString(5000, '(') + "COD_EMPL=1" + QString(5000, ')') + ")";
    EXPECT_THROW(AsignarSQL(rows, {}), EQbeError);
}

} // namespace
