/*
 * Checks the functions behind the group update without any window: one turns a SELECT and a list
 * of new values into an UPDATE, one joins the values as pairs, and one refuses values that the
 * chosen output can't carry. The first and last run over tables of cases, so a new rule is best
 * added as another row. An empty text means "nothing to do" from the builders but "accepted" from
 * the validation.
 */
#include "framework/GnUpdateStatement.h"

#include <gtest/gtest.h>

using namespace framework;

namespace {

// Each entry reads column, description, type and new value.
UpdateFields campos(std::initializer_list<UpdateField> list)
{
    return UpdateFields(list);
}

// Ends in a blank, which separates it from WHERE. A statement without a condition therefore ends
// in that blank too.
const QString kStamps = ", ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA ";

} // namespace

struct UpdateCase {
    const char *sql;
    UpdateFields campos;
    const char *expected; // statement without the stamps: table part, SET clause, condition
};

class GnUpdateSqlTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(GnUpdateSqlTest, BuildsStatement)
{
    const UpdateCase &c = GetParam();
    QString expected = QString::fromUtf8(c.expected);
    // Cases write <STAMPS> where the fixed columns go, so a change to those is made in one place.
    expected.replace("<STAMPS>", kStamps);
    EXPECT_EQ(UpdateStatement(c.campos, false, c.sql), expected);
}

// In the second case " 12 " is trimmed to 12, and the two assignments are joined by a comma and
// two blanks. Comparison is exact, so the spacing is part of what is checked.
INSTANTIATE_TEST_SUITE_P(
    Examples, GnUpdateSqlTest,
    testing::Values(
        UpdateCase{"SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1 ORDER BY A.COD_EMPL",
                   campos({{"EST_DDJJ", "Estado", "S", "X"}}),
                   "Update NM_VELSO set  EST_DDJJ = 'X'<STAMPS>WHERE COD_EMPR = 1"},
        // Lines joined upper-cased; no WHERE: no condition; numbers bare, dates quoted.
        UpdateCase{"select *\r\n  from nm_velso\r\norder by cod_empl",
                   campos({{"NRO_DIAS", "Días", "N", " 12 "}, {"FEC_ENTR", "Entrega", "D", "01/02/2024"}}),
                   "Update NM_VELSO set  NRO_DIAS = 12,  FEC_ENTR = '01/02/2024'<STAMPS>"},
        // Quotes doubled; the alias is dropped only where it starts a name outside literals.
        UpdateCase{"SELECT * FROM NM_VELSO V WHERE V.NOM_EMPL = 'ANA V.' AND NV.X = 1",
                   campos({{"OBS_DDJJ", "Obs", "S", "O'Brien"}}),
                   "Update NM_VELSO set  OBS_DDJJ = 'O''Brien'<STAMPS>WHERE NOM_EMPL = 'ANA V.' AND NV.X = 1"},
        // Literals of the condition keep their letter case, so the same rows are updated.
        UpdateCase{"select * from nm_velso where nom_empl = 'Ana'",
                   campos({{"EST_DDJJ", "Estado", "S", "R"}}),
                   "Update NM_VELSO set  EST_DDJJ = 'R'<STAMPS>WHERE NOM_EMPL = 'Ana'"},
        // A sub-select keeps its aliases.
        UpdateCase{"SELECT * FROM NM_VELSO A WHERE A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B)",
                   campos({{"EST_DDJJ", "Estado", "S", "R"}}),
                   "Update NM_VELSO set  EST_DDJJ = 'R'<STAMPS>WHERE A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B)"}));

TEST(GnUpdateTest, NothingToUpdateGivesNoStatement)
{
    // A value of blanks counts as no change, and without changes there must be no statement at
    // all, not one that only sets the stamps.
    EXPECT_TRUE(UpdateStatement(campos({{"EST_DDJJ", "Estado", "S", "  "}}), false, "SELECT * FROM T").isEmpty());
}

TEST(GnUpdateTest, PairsInRowOrderAndUpperCaseForText)
{
    const auto list = campos({{"A", "a", "N", "1"}, {"C", "c", "S", ""}, {"B", "b", "S", " x "}});
    // C has no value and is skipped, and B follows because of its place in the list, not its name.
    // The flag changes only the case of the text.
    EXPECT_EQ(UpdatePairs(list, false), "A=1,B=x");
    EXPECT_EQ(UpdatePairs(list, true), "A=1,B=X");
}

// Pairs one value with one kind of output, since the same value may suit one and not the other.
struct RefusalCase {
    UpdateField campo;
    UpdateOutput salida;
    bool refused;
};

class GnValidarTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(GnValidarTest, RefusesWhatTheOutputCannotCarry)
{
    const RefusalCase &c = GetParam();
    // The validation returns a message, so a text that isn't empty means refused.
    EXPECT_EQ(!ValidateUpdateValues({c.campo}, c.salida).isEmpty(), c.refused);
}

// A comma separates the pairs, so "Perez, Juan" is refused there but fits in a quoted literal. An
// untyped column can go out as a pair but not in a statement, unless its value is blank and so
// isn't used. A number must be one in full: "-1.5" passes, while "1; DELETE FROM X" doesn't
// although it starts with a digit.
INSTANTIATE_TEST_SUITE_P(
    Values, GnValidarTest,
    testing::Values(RefusalCase{{"F", "Fecha", "", "01/01/2024"}, UpdateOutput::Statement, true},
                    RefusalCase{{"F", "Fecha", "", "01/01/2024"}, UpdateOutput::Pairs, false},
                    RefusalCase{{"N", "Num", "N", "1; DELETE FROM X"}, UpdateOutput::Statement, true},
                    RefusalCase{{"N", "Num", "N", "-1.5"}, UpdateOutput::Statement, false},
                    RefusalCase{{"S", "Nombre", "S", "Perez, Juan"}, UpdateOutput::Pairs, true},
                    RefusalCase{{"S", "Nombre", "S", "Perez, Juan"}, UpdateOutput::Statement, false},
                    RefusalCase{{"F", "Fecha", "", "  "}, UpdateOutput::Statement, false}));

TEST(GnValidarTest, MessageNamesTheColumn)
{
    // The message uses the description shown to the user, "Fecha de Alta", and not the column name
    // FEC_X.
    EXPECT_EQ(ValidateUpdateValues({{"FEC_X", "Fecha de Alta", "", "1"}}, UpdateOutput::Statement),
              "El campo \"Fecha de Alta\" no se puede actualizar en grupo: su tipo de dato no lo permite.");
}
