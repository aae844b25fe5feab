/*
 * Checks the functions that turn a grid's main query into group DELETE and UPDATE statements, and
 * the SQL text helpers tested with them. Each test passes SQL as plain text and compares the
 * returned text or the error message, so no database is involved. The main query must name one
 * table and carry a WHERE; its table and condition go into both statements. Literals, comments and
 * parentheses recur in the examples because a plain search for a keyword would cut the query at
 * the wrong place there.
 */
#include "framework/GnUpdateStatement.h"
#include "framework/GroupStatements.h"
#include "framework/SqlText.h"

#include "db/Params.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SqlTokenizer.h"

#include <gtest/gtest.h>

#include "support/MessageOf.h"
#include "support/Printers.h"

using namespace framework;
using testsupport::messageOf;

TEST(GroupStatements, DeleteStatementOfTheMainQuery)
{
    // The second piece of the returned list; the first is " DELETE " in each case.
    struct Case {
        const char *sql, *second;
    };
    const Case cases[] = {
        {"SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1", "NM_VELSO WHERE COD_EMPR = 1"},
        {"select * from nm_velso where cod_empr = 1", "NM_VELSO WHERE COD_EMPR = 1"},
        // A sub-select keeps every alias prefix.
        {"SELECT * FROM NM_VELSO A WHERE A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B WHERE B.COD_EMPR = A.COD_EMPR)",
         "NM_VELSO WHERE A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B WHERE B.COD_EMPR = A.COD_EMPR)"},
        // Literals stay as written, also where they look like the alias or a keyword.
        {"SELECT * FROM NM_VELSO A\r\nWHERE A.COD_EMPR = 1 AND A.OBS_VELS = 'ana A.b, where'",
         "NM_VELSO WHERE COD_EMPR = 1 AND OBS_VELS = 'ana A.b, where'"},
        // Only a whole prefix goes: NA.X is another table's column.
        {"SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1 AND NA.X = 2", "NM_VELSO WHERE COD_EMPR = 1 AND NA.X = 2"},
        // The order of the grid is no part of a DELETE.
        {"SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1 ORDER BY A.ACT_HORA", "NM_VELSO WHERE COD_EMPR = 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // The statement comes back in two pieces, the verb with its blanks and then table plus
        // condition, so both are compared as a list.
        EXPECT_EQ(GroupDeleteStatement(c.sql), QStringList({" DELETE ", c.second}));
    }
}

struct MainQueryCase {
    const char *sql;
    const char *table;
    // Begins with the word WHERE, and is what both statements must end with.
    const char *condition;
};

// googletest finds this overload by argument type and names a failing example by its SQL instead
// of dumping the bytes of the struct.
void PrintTo(const MainQueryCase &c, std::ostream *os) { *os << c.sql; }

class GroupStatementsMainQuery : public testing::TestWithParam<MainQueryCase> {};

// Both builders read the same table and condition of the main query, outside literals,
// comments and parentheses.
TEST_P(GroupStatementsMainQuery, BothBuildersReadTheSameTableAndCondition)
{
    const MainQueryCase &c = GetParam();
    const QString table = QString::fromUtf8(c.table), condition = QString::fromUtf8(c.condition);
    EXPECT_EQ(GroupDeleteStatement(QString::fromUtf8(c.sql)), QStringList({" DELETE ", table + ' ' + condition}));
    // Of the four strings describing the field, the first becomes the column and the last its
    // quoted value; "Estado" and "S" do not reach the statement. The three stamp columns are set
    // after it and stay as parameter markers.
    EXPECT_EQ(UpdateStatement({{"EST_DDJJ", "Estado", "S", "R"}}, false, QString::fromUtf8(c.sql)),
              "Update " + table + " set  EST_DDJJ = 'R', ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
                                  "ACT_ESTA = :PST_ACT_ESTA " + condition);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GroupStatementsMainQuery,
    testing::Values(
        // A keyword inside a literal cuts nothing.
        MainQueryCase{"SELECT * FROM NM_VELSO V WHERE V.NRO_CONT <> 'C1 ORDER BY 2'", "NM_VELSO",
                      "WHERE NRO_CONT <> 'C1 ORDER BY 2'"},
        MainQueryCase{"SELECT * FROM NM_VELSO V WHERE V.OBS = 'x WHERE V.Y' ORDER BY V.COD_EMPL", "NM_VELSO",
                      "WHERE OBS = 'x WHERE V.Y'"},
        // Nor does a FROM in a literal or a sub-select of the column list.
        MainQueryCase{"SELECT 'FROM' AS K, V.* FROM NM_VELSO V WHERE V.COD_EMPR = 1", "NM_VELSO",
                      "WHERE COD_EMPR = 1"},
        MainQueryCase{"SELECT (SELECT MAX(E.X) FROM GN_EMPRE E) AS M, V.* FROM NM_VELSO V WHERE V.COD_EMPR = 1",
                      "NM_VELSO", "WHERE COD_EMPR = 1"},
        MainQueryCase{"SELECT * FROM NM_VELSO AS V WHERE V.COD_EMPR = 1", "NM_VELSO", "WHERE COD_EMPR = 1"},
        // An ORDER BY inside the sub-select of the condition stays with it.
        MainQueryCase{"SELECT * FROM NM_VELSO V WHERE V.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B ORDER BY 1) "
                      "ORDER BY 2",
                      "NM_VELSO", "WHERE V.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B ORDER BY 1)"},
        // Lines joined with one blank, but not inside a literal; a line comment does not swallow the
        // lines after it.
        MainQueryCase{"select *\r\n  from nm_velso v\r\n where v.cod_empr = 1 -- company\r\n   and v.obs = 'Ana\r\nMaria'"
                      "\r\norder by 1",
                      "NM_VELSO", "WHERE COD_EMPR = 1 AND OBS = 'Ana\r\nMaria'"}));

TEST(GroupStatements, QueriesRefusedForGroupStatements)
{
    const QString single = QStringLiteral("La consulta principal debe ser de una única tabla.");
    struct Case {
        const char *sql;
        // True expects exactly the single-table message, false one that mentions WHERE.
        bool singleTable;
    };
    const Case cases[] = {
        {"SELECT * FROM NM_VELSO, GN_EMPRE WHERE NM_VELSO.COD_EMPR = GN_EMPRE.COD_EMPR", true},
        {"SELECT * FROM NM_VELSO A JOIN GN_EMPRE B ON A.COD_EMPR = B.COD_EMPR WHERE A.COD_EMPR = 1", true},
        {"SELECT * FROM NM_VELSO", false},
        {"SELECT * FROM NM_VELSO ORDER BY COD_EMPL", false},
        {"SELECT * FROM (SELECT * FROM NM_VELSO) V WHERE V.COD_EMPR = 1", true},
        {"SELECT * FROM NM_VELSO V NATURAL JOIN GN_EMPRE WHERE V.COD_EMPR = 1", true},
        {"SELECT * FROM NM_VELSO -- WHERE COD_EMPR = 1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString deleteError = messageOf([&] { GroupDeleteStatement(c.sql); });
        // Building the DELETE and the separate check must refuse a query in the same words, so a
        // caller may run either one first.
        EXPECT_EQ(deleteError, messageOf([&] { RequireSingleTable(c.sql); }));
        // In the last case the WHERE stands behind "--", so it counts as comment text and the
        // query is refused as having no condition.
        if (c.singleTable) EXPECT_EQ(deleteError, single);
        else EXPECT_TRUE(deleteError.contains("WHERE")) << deleteError.toStdString();
    }
    // The comma and the JOIN lie inside a literal, so the query still has one table.
    EXPECT_EQ(messageOf([] { RequireSingleTable("SELECT * FROM NM_VELSO WHERE OBS_VELS = 'a, b JOIN c'"); }), "<no error>");
}

TEST(GroupStatements, TableOfTheGeneralLogRow)
{
    struct Case {
        const char *tipo, *statement, *table;
    };
    const Case cases[] = {
        {"D", "DELETE \nNM_VELSO WHERE COD_EMPR = 1", "NM_VELSO"},
        {"D", "delete from nm_velso where cod_empr = 1", "NM_VELSO"},
        {"E", "Update NM_VELSO SET EST_VELS = 'R', ACT_USUA = :PST_COD_USUA WHERE COD_EMPR = 1", "NM_VELSO"},
    };
    // The table is found after DELETE with or without FROM, across a line break, and after Update;
    // it comes back in capitals even when written in small letters.
    for (const Case &c : cases) EXPECT_EQ(GeneralLogTable(c.tipo, c.statement), c.table) << c.statement;
}

TEST(SqlText, LiteralsAndValues)
{
    EXPECT_EQ(rtl::SqlQuoted("O'Neil"), "'O''Neil'");
    struct Case {
        const char *value, *sql;
    };
    const Case cases[] = {{"10", "10"}, {" -2.5 ", "-2.5"}, {"'ANA'", "'ANA'"}, {"'O''N'", "'O''N'"},
                          {"5 OR 1=1", "'5 OR 1=1'"}, {"'a' OR 'b'='b'", "'''a'' OR ''b''=''b'''"},
                          {"01/02/2020", "'01/02/2020'"}};
    // A number passes trimmed and a single well-formed literal passes unchanged; anything else
    // becomes one literal with its quotes doubled. 'a' OR 'b'='b' begins and ends with a quote but
    // is not one literal, so it is quoted as a whole and cannot act as a condition.
    for (const Case &c : cases) EXPECT_EQ(SqlValue(c.value), c.sql) << c.value;
    // Words go in either case but not inside literals, and the blanks around them stay, hence the
    // leading blank.
    EXPECT_EQ(RemoveWords("WHERE A = 'where' and where(B)", {"WHERE"}), " A = 'where' and (B)");
    // The leading AND yields no empty piece, and the AND between FERNANDO and LUIS does not split
    // the literal.
    EXPECT_EQ(SplitAtAnd(" AND COD_EMPL = 5 AND NOM_EMPL = 'FERNANDO AND LUIS' and X=1"),
              QStringList({"COD_EMPL = 5", "NOM_EMPL = 'FERNANDO AND LUIS'", "X=1"}));
}

// Both texts keep the positions of the SQL; literals and quoted names keep their letters, and a
// line comment cannot swallow the next line once line breaks are blanks.
TEST(SqlText, UpperCaseAndMaskedTextsKeepPositions)
{
    const QString sql = "select 'a''b', \"Nom\" from t -- x\nwhere /* c */ E'x' = $$y$$";
    EXPECT_EQ(SqlUpperCase(sql), "SELECT 'a''b', \"Nom\" FROM T      WHERE /* C */ E'x' = $$y$$");
    // Each masked character becomes one #, so a''b gives four; the quotes themselves stay.
    EXPECT_EQ(SqlWithoutLiterals(sql), "SELECT '####', \"###\" FROM T #### WHERE ####### E'#' = $$#$$");
    EXPECT_EQ(WordPosition(SqlWithoutLiterals(sql), "WHERE"), sql.indexOf("where"));
    // Counted from 0, the literal starts at 7, FROM_X at 14 and the real FROM at 24; neither a
    // quoted word nor the start of a longer name counts.
    EXPECT_EQ(WordPosition(SqlWithoutLiterals("SELECT 'FROM' FROM_X, X FROM T"), "FROM"), 24);
}

TEST(GroupStatements, ParametersOfTheMainQueryBecomeLiterals)
{
    db::Params params;
    params.CreateParam(db::ftInteger, "P_COD_EMPR").setValue(rtl::Variant(qint64(2)));
    params.CreateParam(db::ftDateTime, "PDT_ACT_HORA_INIC").setValue(rtl::Variant(rtl::DateTime::encode(2024, 3, 1)));
    params.CreateParam(db::ftString, "PST_NOMB").setValue(rtl::Variant(QStringLiteral("O'Neil")));
    // Given a value on purpose: the marker left in the UPDATE below shows that the name is passed
    // over, not merely unknown.
    params.CreateParam(db::ftString, "PST_COD_USUA").setValue(rtl::Variant(QStringLiteral("X")));
    // Names match in either case, the date is written day first, a marker inside a literal is left
    // alone, and :OTRO stays because no such parameter exists.
    EXPECT_EQ(InlineParameters("DELETE \r\nNM_VELSO WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :PDT_ACT_HORA_INIC "
                                  "AND OBS = ':P_COD_EMPR' AND NOM = :pst_nomb AND X = :OTRO",
                                  params),
              "DELETE \r\nNM_VELSO WHERE COD_EMPR = 2 AND ACT_HORA >= '01/03/2024' AND OBS = ':P_COD_EMPR' AND "
              "NOM = 'O''Neil' AND X = :OTRO");
    // The stamps are the server's own parameters.
    EXPECT_EQ(InlineParameters("Update T set A = 1, ACT_USUA = :PST_COD_USUA WHERE B = :P_COD_EMPR", params),
              "Update T set A = 1, ACT_USUA = :PST_COD_USUA WHERE B = 2");
}
