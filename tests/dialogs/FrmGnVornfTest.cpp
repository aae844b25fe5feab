/*
 * Checks the dialog that lists configuration variables for a set of codes, first as plain SQL text
 * and window layout, then against a test server. The server tests prepare extra rows once per
 * suite, pick the current company through the application's Tag and read the query while the
 * dialog is open. Statement supplies the expected text for both constructors, so its own format is
 * settled by the parameterised cases.
 */
#include "support/ModuleConnection.h"
#include "support/ServerSuite.h"
#include "uisupport/ScriptedDialogs.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "dialogs/FrmGnVornf.h"
#include "rtl/Application.h"
#include "Database.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

#include <array>

using namespace dialogs;
using testsupport::TestServer;

namespace {

// The double and repeated blanks belong to the expected text, since the comparison is exact.
// Company 0 and country 0 stand beside the current ones in the condition, so one code can match
// several rows.
const QString kHead = QStringLiteral(" SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_VORNF  WHERE ((EMP_VARI = :EMPVARI) OR "
                                     "(EMP_VARI = 0)) AND        ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0))");

// One list of codes and the condition it must add after kHead; name becomes the suffix of the
// test's name.
struct StatementCase {
    const char *name;
    QStringList codes;
    QString condition;
};

class FlagsStatement : public testing::TestWithParam<StatementCase> {};

} // namespace

TEST_P(FlagsStatement, QuotesEachCodeInOneCondition)
{
    EXPECT_EQ(TFrmGnVornf::Statement(GetParam().codes), kHead + GetParam().condition);
}

// No codes add no condition at all, so the statement then selects by company and country alone. A
// single code is followed by a blank before the parenthesis, while the last of several is not. A
// quote inside a code is doubled: DJ'X becomes 'DJ''X'.
INSTANTIATE_TEST_SUITE_P(
    Codes, FlagsStatement,
    testing::Values(StatementCase{"none", {}, {}},
                    StatementCase{"one", {"DJAVISO"}, " AND (COD_VARI = 'DJAVISO' )"},
                    StatementCase{"two", {"DJAVISO", "DJDIASP"}, " AND (COD_VARI = 'DJAVISO'  OR COD_VARI = 'DJDIASP')"},
                    StatementCase{"three", {"A", "B", "C"}, " AND (COD_VARI = 'A'  OR COD_VARI = 'B'  OR COD_VARI = 'C')"},
                    StatementCase{"quote", {"DJ'X"}, " AND (COD_VARI = 'DJ''X' )"}),
    [](const testing::TestParamInfo<StatementCase> &info) { return std::string(info.param.name); });

TEST(FlagsDialog, OpensAtItsSizeWithCenteredHeaders)
{
    const std::array<QString, 2> codes{QStringLiteral("B"), QStringLiteral("A")};
    // A null connection is enough here because the test neither runs the dialog nor loads its
    // rows.
    TFrmGnVornf fromArray(nullptr, codes, nullptr);
    EXPECT_EQ(fromArray.windowTitle(), "Vornflags asociados al proceso");
    EXPECT_EQ(fromArray.size(), QSize(632, 192));
    EXPECT_EQ(fromArray.DBGrdGnVornf->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
}

// The demo's flags of the declarations program, and one variable per country for every company.
class FlagsDialogServer : public testsupport::ServerSuite {
protected:
    static void SetUpTestSuite()
    {
        ServerSuite::SetUpTestSuite();
        // Without a server there is no database to prepare; the tests of the suite are skipped as
        // well.
        if (server->skipped()) return;
        auto db = server::openDatabase(server::Storage{server->database(), {}, {}});
        // Gives company 2 another country than company 1, so that the two DJPAIS rows below can be
        // told apart by company.
        db->execute(QStringLiteral("UPDATE GN_EMPRE SET PAI_EMPR = 2 WHERE COD_EMPR = 2"));
        db->execute(QStringLiteral("INSERT INTO GN_VORNF (COD_VARI, EMP_VARI, PAI_VARI, DES_VARI, VAL_VARI) "
                                   "VALUES ('DJPAIS', 0, 1, 'Pais uno', 'P1'), ('DJPAIS', 0, 2, 'Pais dos', 'P2')"));
    }
    // Tag is global to the process, so a company left in it would reach the tests that follow.
    void TearDown() override { rtl::Application::instance().Tag = 0; }

    // The rows the dialog lists for the codes when the current company is company, as "CODE=VALUE".
    static QStringList listed(int company, const QStringList &codes)
    {
        auto connection = testsupport::connectModule(*server);
        // Set before the dialog is built, so the company is in place whenever the dialog reads it.
        rtl::Application::instance().Tag = company;
        TFrmGnVornf dialog(nullptr, codes, connection.get());
        QStringList rows;
        // The rows are collected inside the handler, while the dialog and its query are still
        // open. An empty description adds a suffix to the row, which makes the comparison in the
        // caller fail with a readable text.
        uisupport::dialogs().onModal([&rows](QDialog &shown) {
            const QTableView &grid = *static_cast<TFrmGnVornf &>(shown).DBGrdGnVornf;
            EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "Descripción");
            EXPECT_EQ(QList<int>({grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2)}), QList<int>({76, 412, 96}));
            data::SClientDataSet &query = *static_cast<TFrmGnVornf &>(shown).QryGnVornf;
            for (query.First(); !query.Eof(); query.Next())
                rows << query.FieldByName("COD_VARI")->AsString().trimmed() + "=" + query.FieldByName("VAL_VARI")->AsString().trimmed()
                            + (query.FieldByName("DtfDesVari")->AsString().isEmpty() ? " without description" : "");
        });
        uisupport::dialogs().runModal(dialog);
        // The statement has no ORDER BY, so the rows are sorted before they are compared.
        rows.sort();
        return rows;
    }
};

TEST_F(FlagsDialogServer, AVariableOfEveryCompanyAndOfTheCurrentOneIsListedTwice)
{
    // DJDIASP has a row for company 0 and another for company 1, and both match the condition.
    // Company 2 matches the shared row alone, hence the single entry further down.
    EXPECT_EQ(listed(1, {"DJAVISO", "DJDIASP"}), QStringList({"DJAVISO=S", "DJDIASP=15", "DJDIASP=15"}));
    EXPECT_EQ(listed(1, {"DJDIASP"}), QStringList({"DJDIASP=15", "DJDIASP=15"}));
    EXPECT_EQ(listed(2, {"DJDIASP"}), QStringList({"DJDIASP=15"}));
}

TEST_F(FlagsDialogServer, BothConstructorsKeepTheCodesInOrder)
{
    auto connection = testsupport::connectModule(*server);
    const std::array<QString, 2> codes{QStringLiteral("DJDIASP"), QStringLiteral("DJAVISO")};
    TFrmGnVornf fromArray(nullptr, codes, connection.get());
    TFrmGnVornf fromList(nullptr, QStringList{"DJDIASP", "DJAVISO"}, connection.get());
    // LoadRows fills the query without showing the dialog, after which its command text can be
    // compared. The codes are given in reverse alphabetical order, so a constructor that sorted
    // them would be noticed.
    fromArray.LoadRows();
    fromList.LoadRows();
    const QString expected = TFrmGnVornf::Statement({"DJDIASP", "DJAVISO"});
    EXPECT_EQ(fromArray.QryGnVornf->CommandText(), expected);
    EXPECT_EQ(fromList.QryGnVornf->CommandText(), expected);
}

TEST_F(FlagsDialogServer, TheCountryComesFromTheCompanyAndIsOneWithoutItsRow)
{
    struct Case {
        int company;
        const char *value;
    };
    // Company 9 has no row of its own to give a country and falls back to country 1, so it gets P1
    // like company 1. Company 2 was moved to country 2 in the suite's set-up and gets P2.
    for (const Case &c : {Case{1, "DJPAIS=P1"}, Case{2, "DJPAIS=P2"}, Case{9, "DJPAIS=P1"}}) {
        SCOPED_TRACE(c.company);
        EXPECT_EQ(listed(c.company, {"DJPAIS"}), QStringList({c.value}));
    }
}
