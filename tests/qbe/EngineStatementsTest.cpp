// The statements of the engine, as text: FROM analysis, company restriction, joined filters.
#include "qbe/EngineStatements.h"
#include "qbe/QbeError.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace qbe;

namespace {

TEST(EngineStatements, AnalysesTheFromPart)
{
    struct Case {
        const char *sql;
        // The alias of the first table if it has one, otherwise the table's name. The letters stay
        // as written: "nm_contr a" gives a, while "T A" gives A.
        const char *table;
        // contr and emple tell whether NM_CONTR and BI_EMPLE stand in the outer FROM list. A name
        // inside a literal or a sub-select doesn't count, as the rows with V.OBS and MAX(X) show.
        bool alias, join, contr, emple;
        // Filled only for joins: the rows over one table expect an empty list even where they name
        // columns such as K or M. A column with an alias is listed by the alias alone.
        QStringList campos;
    } cases[] = {
        {"SELECT * FROM NM_VELSO", "NM_VELSO", false, false, false, false, {}},
        {"SELECT *\r\nFROM\tNM_VELSO\r\nWHERE X = 1", "NM_VELSO", false, false, false, false, {}},
        {"SELECT V.* FROM NM_VELSO V", "V", true, false, false, false, {}},
        {"select a.cod_empl, b.nom_empl as nombre from nm_contr a, bi_emple b where a.x = b.x", "a", true, true,
         true, true, {"a.cod_empl", "nombre"}},
        {"SELECT DISTINCT A.X, B.Y FROM T A, U B", "A", true, true, false, false, {"B.Y"}},
        // Literals, commas inside parentheses and sub-selects are no part of the lists.
        {"SELECT 'FROM X, Y' AS K, V.* FROM NM_VELSO V WHERE V.OBS = 'BI_EMPLE, NM_CONTR'", "V", true, false,
         false, false, {}},
        {"select substr(a.nom, 1, 2) n, b.cod_empl from nm_velso a, bi_emple b", "a", true, true, false, true,
         {"n", "b.cod_empl"}},
        {"SELECT (SELECT MAX(X) FROM NM_CONTR) M FROM NM_VELSO", "NM_VELSO", false, false, false, false, {}},
    };
    for (const Case &c : cases) {
        const FromPart part = AnalizarFrom(c.sql);
        EXPECT_EQ(part.tabEmpr, c.table) << c.sql;
        EXPECT_EQ(part.exAlias, c.alias) << c.sql;
        EXPECT_EQ(part.exJoin, c.join) << c.sql;
        EXPECT_EQ(part.nmContr, c.contr) << c.sql;
        EXPECT_EQ(part.biEmple, c.emple) << c.sql;
        EXPECT_EQ(part.campos, c.campos) << c.sql;
    }
}

TEST(EngineStatements, CompanyRestriction)
{
    const FromPart plain = AnalizarFrom("SELECT * FROM NM_VELSO");
    const FromPart alias = AnalizarFrom("SELECT v.* FROM NM_VELSO v");
    // The last argument picks the connector: 0 opens a WHERE, 1 continues an existing one with
    // AND. The alias v comes out as V here.
    EXPECT_EQ(KqueryCompany(plain, "5", 0), " WHERE COD_EMPR = 5");
    EXPECT_EQ(KqueryCompany(alias, "5", 1), " AND V.COD_EMPR = 5");
    EXPECT_EQ(KqueryCompany(plain, "0", 0), "");
    EXPECT_EQ(KqueryCompany(plain, " ", 0), "");
    // Text that isn't a number becomes one quoted literal in capitals, so the OR inside it is part
    // of the compared value and not of the statement.
    EXPECT_EQ(KqueryCompany(plain, "5 or 1=1", 0), " WHERE COD_EMPR = '5 OR 1=1'");
}

JoinInput join(const char *sql, const char *company)
{
    JoinInput in;
    in.sqlOrig = sql;
    in.from = AnalizarFrom(sql);
    in.codEmpr = company;
    in.codEmprColumn = true;
    return in;
}

// The state filter goes through a sub-select of employee codes. An employee with several matching
// contracts would repeat the NM_VELSO rows in a direct join; IN returns each row once.
TEST(EngineStatements, JoinsContractStatesThroughTheEmployee)
{
    JoinInput in = join("SELECT * FROM NM_VELSO", "5");
    in.filters.estados = "JA";
    const JoinStatement s = KqueryJoinText(in, " and (NM_VELSO.COD_EMPL=1)");
    const std::string inner = "SELECT DISTINCT NM_VELSO.COD_EMPL FROM NM_VELSO, NM_CONTR  WHERE NM_VELSO.COD_EMPR =5  "
                              "AND  NM_VELSO.COD_EMPR = NM_CONTR.COD_EMPR AND NM_VELSO.COD_EMPL = NM_CONTR.COD_EMPL"
                              " AND NM_CONTR.IND_ACTI in ('A','J')";
    EXPECT_EQ(s.inner.toStdString(), inner);
    // A table without an alias is repeated as its own alias, so the prefixed names work the same
    // way in both forms. The extra condition is appended unchanged at the end.
    EXPECT_EQ(s.full.toStdString(), "SELECT NM_VELSO.*  FROM NM_VELSO NM_VELSO  WHERE NM_VELSO.COD_EMPR =5  AND "
                                    "NM_VELSO.COD_EMPL IN ( " + inner + ")  and (NM_VELSO.COD_EMPL=1)");
}

TEST(EngineStatements, JoinsContractsRowByRowWithoutCompany)
{
    JoinInput in = join("SELECT v.* FROM NM_VELSO v", "0");
    // With the contract number in the join a row meets its own contract, so the tables are joined
    // directly and no sub-select is written.
    in.nroCont = true;
    in.filters.contratoOn = true;
    in.filters.contrato[0] = "GER%";         // COD_CARG: a LIKE pattern
    in.filters.contrato[1] = "= 'CC01'";     // COD_CCOS: an operator
    in.filters.contrato[19] = "01/01/2020";  // FEC_INGR: a quoted date
    in.filters.biodataOn = true;
    in.filters.biodata[1] = "o'neil";
    const JoinStatement s = KqueryJoinText(in, "");
    EXPECT_EQ(s.full.toStdString(),
              "SELECT v.* FROM NM_VELSO v, NM_CONTR, BI_EMPLE  WHERE   v.COD_EMPR = NM_CONTR.COD_EMPR AND"
              " v.COD_EMPL = NM_CONTR.COD_EMPL AND v.NRO_CONT = NM_CONTR.NRO_CONT"
              " AND (UPPER (NM_CONTR.COD_CARG) LIKE UPPER ('GER%'))"
              " AND (NM_CONTR.COD_CCOS = 'CC01') AND (NM_CONTR.FEC_INGR='01/01/2020')"
              " AND  v.COD_EMPL = BI_EMPLE.COD_EMPL AND (UPPER (BI_EMPLE.APE_EMPL) LIKE UPPER ('o''neil')) ");
}

TEST(EngineStatements, FilterValuesKeepToTheLanguage)
{
    EXPECT_EQ(FilterCondition("NM_CONTR", "COD_NIV1", "5"), " AND (NM_CONTR.COD_NIV1=5)");
    EXPECT_EQ(FilterCondition("NM_CONTR", "COD_NIV1", "IS NULL"), " AND (NM_CONTR.COD_NIV1 IS NULL)");
    // A second statement, an added OR with a sub-select, and a bare word as operand: each has to
    // raise the error instead of being quoted or cut short.
    for (const char *value : {"5; DROP TABLE NM_CONTR", "= 1 OR NM_CONTR.COD_EMPR IN (SELECT 1)", "> X"})
        EXPECT_THROW(FilterCondition("NM_CONTR", "COD_NIV1", value), EQbeError) << value;
}

} // namespace
