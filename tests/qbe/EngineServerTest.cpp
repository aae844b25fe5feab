// The statements of the engine run on the real server with the demo data: two companies (1 and
// 2), two declarations each, contracts active ("A") and inactive ("I").
#include "qbe/ExampleLanguage.h"
#include "qbe/KSDBQbe.h"
#include "qbe/QbeError.h"
#include "QbeServer.h"
#include "support/Printers.h"

#include "qbe/KQBE.h"
#include "uisupport/ScriptedDialogs.h"

#include "db/Field.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include "rtl/Exception.h"
#include "ui/Tag.h"

using namespace qbe;

namespace {

// The tests share one server, created once for the suite, while bind() gives each case a new
// dataset and engine. Cases can thus change the command text without affecting the next one.
class EngineServer : public testing::Test {
protected:
    static void SetUpTestSuite() { server = new qbetest::QbeServer; }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(&server->server); }

    // An engine on a dataset of `sql`, initialised as the windows do.
    void bind(const QString &sql, const QString &company, int tag = 0)
    {
        dataset = server->dataset(sql);
        engine = std::make_unique<TKSDBQbe>();
        engine->setDataset(dataset.get());
        // Company and tag are set before Inicializar so that the engine starts with them. Company
        // "0" stands for no restriction: its statements carry no COD_EMPR condition.
        engine->FCodEmpr = company;
        ui::setTag(engine.get(), tag);
        engine->Inicializar(false);
    }

    QString examples(const ExampleRows &rows, bool where)
    {
        ExampleContext context;
        context.whereFlag = where;
        // As the dialog does: the table qualifies bare columns when a column is the employee's.
        const bool employee = std::any_of(rows.cbegin(), rows.cend(),
                                          [](const TArCampos &row) { return row.lStNombCampo.contains("COD_EMPL"); });
        // With NM_VELSO as the table, COD_EMPL becomes NM_VELSO.COD_EMPL, whereas a name already
        // qualified, such as v.COD_EMPL, is left as it is. Without an employee column the names
        // stay bare.
        context.tabla = employee ? engine->From().tabEmpr + "." : QString();
        context.dateTemplate = "dd/mm/yyyy";
        return AsignarSQL(rows, context);
    }

    static inline qbetest::QbeServer *server = nullptr;
    // Declared before the engine, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the engine goes first.
    std::unique_ptr<data::SClientDataSet> dataset;
    std::unique_ptr<TKSDBQbe> engine;
};

TEST_F(EngineServer, KqueryRestrictsToTheCompany)
{
    // Each case fixes both the exact statement and the number of rows it finds in the demo data.
    // The count confirms that the server reads the condition as meant: "i" without wildcards
    // matches that single letter in either case, and "_" stands for one character.
    struct Case {
        const char *sql;
        const char *company;
        ExampleRows rows;
        const char *statement;
        int count;
    } cases[] = {
        {"SELECT * FROM NM_VELSO", "5", {{"OPO_ENTR", "Ocasión", "S", "i"}},
         "SELECT * FROM NM_VELSO WHERE COD_EMPR = 5 and (UPPER(OPO_ENTR) like UPPER('i'))", 0},
        {"SELECT * FROM NM_VELSO", "1", {{"OPO_ENTR", "Ocasión", "S", "i"}},
         "SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 and (UPPER(OPO_ENTR) like UPPER('i'))", 1},
        {"SELECT * FROM NM_VELSO", "0", {{"OPO_ENTR", "Ocasión", "S", "i"}},
         "SELECT * FROM NM_VELSO where  (UPPER(OPO_ENTR) like UPPER('i'))", 2},
        {"SELECT * FROM NM_VELSO", "0", {{"COD_EMPL", "Empleado", "I", "> 30000000"}},
         "SELECT * FROM NM_VELSO where  (NM_VELSO.COD_EMPL > 30000000)", 2},
        {"SELECT * FROM NM_VELSO", "0", {{"FEC_ACAR", "Fecha", "D", "01/03/2024"}},
         "SELECT * FROM NM_VELSO where  (FEC_ACAR = '01/03/2024')", 2},
        {"SELECT * FROM NM_VELSO", "2", {{"FEC_ACAR", "Fecha", "D", "> '01/04/2024'"}},
         "SELECT * FROM NM_VELSO WHERE COD_EMPR = 2 and (FEC_ACAR > '01/04/2024')", 1},
        {"SELECT v.* FROM NM_VELSO v", "1", {{"v.NRO_CONT", "Contrato", "S", "C1-00_"}},
         "SELECT v.* FROM NM_VELSO v WHERE V.COD_EMPR = 1 and (UPPER(v.NRO_CONT) like UPPER('C1-00_'))", 2},
        {"SELECT v.* FROM NM_VELSO v", "0", {{"v.COD_EMPL", "Empleado", "I", "in (10456789, 43456789)"}},
         "SELECT v.* FROM NM_VELSO v where  (v.COD_EMPL in (10456789, 43456789))", 2},
    };
    for (const Case &c : cases) {
        bind(c.sql, c.company);
        // Without a company there is no WHERE yet, so the examples must open it; otherwise they
        // continue the company condition with " and ".
        const bool where = QString(c.company) == "0";
        engine->Kquery(examples(c.rows, where));
        EXPECT_EQ(dataset->CommandText(), c.statement);
        EXPECT_EQ(dataset->RecordCount(), c.count) << c.statement;
    }
}

TEST_F(EngineServer, KqueryJoinFiltersByContractAndPerson)
{
    struct Case {
        const char *sql;
        const char *company;
        const char *estados;
        int cargo;               // index of a contract value, -1 none
        const char *contrato;
        const char *apellido;    // personal filter on APE_EMPL, "" none
        bool rowByRow;           // the grid offers NRO_CONT
        int count;
    } cases[] = {
        {"SELECT * FROM NM_VELSO", "1", "A", -1, "", "", false, 2},
        {"SELECT * FROM NM_VELSO", "1", "I", -1, "", "", false, 0},
        {"SELECT * FROM NM_VELSO", "5", "A", -1, "", "", false, 0},
        {"SELECT * FROM NM_VELSO", "0", "AJ", -1, "", "", false, 4},
        {"SELECT v.* FROM NM_VELSO v", "1", "", 0, "GER%", "", true, 1},
        {"SELECT v.* FROM NM_VELSO v", "0", "A", 1, "= 20", "", true, 2},
        {"SELECT * FROM NM_VELSO", "1", "", -1, "", "rodr%", false, 1},
        {"SELECT v.* FROM NM_VELSO v", "0", "", -1, "", "%a%", true, 4},
    };
    for (const Case &c : cases) {
        bind(c.sql, c.company);
        // Opened first so that the dataset has its columns when ArmarCampos lists them.
        dataset->Open();
        engine->ArmarCampos();
        // Makes sure the contract column is offered to begin with, so that excluding it further
        // down really changes the path taken.
        ASSERT_EQ(std::any_of(engine->Campos().cbegin(), engine->Campos().cend(),
                              [](const TArCampos &row) { return row.lStNombCampo.contains("NRO_CONT"); }),
                  true);
        FilterState &f = engine->FFiltros;
        // Starts from an empty state, so that just the filters named by the case take part.
        f = FilterState();
        f.estados = c.estados;
        if (c.cargo >= 0) {
            f.contratoOn = true;
            f.contrato[c.cargo] = c.contrato;
        }
        // Looks at the first character: an empty string means no personal filter.
        if (*c.apellido) {
            f.biodataOn = true;
            f.biodata[1] = c.apellido;
        }
        if (!c.rowByRow) // the window without the contract column: the join goes through the employee
            engine->setExcluirCampos({"NRO_CONT"}), engine->ArmarCampos();
        // No example text is passed, so the rows found depend on the company and the filters
        // alone.
        engine->KqueryJoin(QString());
        EXPECT_EQ(dataset->RecordCount(), c.count) << dataset->CommandText().toStdString();
    }
}

TEST_F(EngineServer, ClickRunsTheDialogAndKeepsItsExamples)
{
    QTemporaryDir root;
    qputenv("PRAVEL_ROOT", root.path().toUtf8());
    bind("SELECT * FROM NM_VELSO", "1");
    dataset->Open();
    engine->PermiteFiltro = true;
    int setups = 0;
    // Counts the calls, to check below that one Click runs the handler once.
    engine->OnSetupParametros = [&] { ++setups; };
    uisupport::dialogs().onModal([](QDialog &shown) {
        auto &d = static_cast<TKQBE &>(shown);
        // Column 3 holds the bare field name, so the row is found by name and the script doesn't
        // depend on the order of the columns.
        for (int row = 0; row < d.StringGrid1->rowCount(); ++row)
            if (d.StringGrid1->item(row, 3)->text() == "NRO_CONT")
                d.StringGrid1->item(row, 1)->setText("%002");
        d.SpdBttnAceptar->click();
    });
    engine->Click();
    // The example follows the company condition and is qualified with the table name, although the
    // script typed just a value.
    EXPECT_EQ(dataset->CommandText(),
              "SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 and (UPPER(NM_VELSO.NRO_CONT) like UPPER('%002'))");
    EXPECT_EQ(dataset->RecordCount(), 1);
    EXPECT_EQ(setups, 1);

    // The example is offered again; a contract state sends the query through the contracts.
    uisupport::dialogs().onModal([](QDialog &shown) {
        auto &d = static_cast<TKQBE &>(shown);
        bool kept = false;
        for (int row = 0; row < d.StringGrid1->rowCount(); ++row)
            kept = kept || d.StringGrid1->item(row, 1)->text() == "%002";
        EXPECT_TRUE(kept);
        d.CBIndActiI->setChecked(true);
        d.SpdBttnAceptar->click();
    });
    engine->Click();
    EXPECT_EQ(engine->FFiltros.estados, "I");
    EXPECT_TRUE(dataset->CommandText().contains("NM_CONTR.IND_ACTI in ('I')"));
    EXPECT_EQ(dataset->RecordCount(), 0);
}

TEST_F(EngineServer, DatabaseErrorNamesTheCriteria)
{
    bind("SELECT * FROM NM_VELSO", "1");
    try {
        engine->Kquery(" and (NO_EXISTE = 1)");
        // Reached if the server accepts the unknown column, which would leave the handler below
        // untested.
        FAIL();
    } catch (const rtl::EDatabaseError &error) {
        // The engine appends the complete statement to the server's own message, separated by
        // carriage returns, and keeps the same text in FMensajeError.
        EXPECT_TRUE(error.message().endsWith("\rCriterio de Busqueda :\rSELECT * FROM NM_VELSO WHERE COD_EMPR = 1 and "
                                             "(NO_EXISTE = 1)"))
            << error.message().toStdString();
        EXPECT_EQ(engine->FMensajeError, error.message());
    }
}

// Whatever a user types, the server runs one SELECT that stays inside the company.
TEST_F(EngineServer, NoExampleLeavesTheSelect)
{
    // The texts try a second statement, an early closing parenthesis, an or that widens the
    // condition, a subquery, a union and comments.
    const char *hostile[] = {
        "1; DELETE FROM NM_VELSO",
        "1) OR (1=1",
        "=1) OR (1=1",
        "1 OR 1=1",
        "> 0 OR COD_EMPL > 0",
        "expr(1=1) OR (1=1)",
        "expr(COD_EMPL IN (SELECT COD_EMPL FROM NM_VELSO))",
        "expr(COD_EMPL > 0); DROP TABLE NM_VELSO",
        "1 UNION SELECT * FROM NM_VELSO",
        "1 -- ",
        "1 /* */",
        "') OR ('1'='1",
        "in (1) OR 1=1",
        "IS NULL OR 1=1",
    };
    const int before = server->count("SELECT * FROM NM_VELSO");
    // Quoting and checking depend on the column type, so the 14 texts run under 4 types, 56
    // combinations in all.
    for (const char *types : {"I", "S", "D", "M"})
        for (const char *example : hostile) {
            bind("SELECT * FROM NM_VELSO", "1");
            QString sql;
            try {
                // Two outcomes end a combination early: the example language refuses the text, or
                // the server refuses the statement. What does run is checked row by row.
                sql = examples({{"COD_EMPL", "Empleado", types, example}}, false);
            } catch (const EQbeError &) {
                continue;
            }
            try {
                engine->Kquery(sql);
            } catch (const rtl::EDatabaseError &) {
                continue;
            }
            // An or inside the example is allowed as long as its parentheses keep it behind the
            // company condition. An empty result passes as well.
            for (dataset->First(); !dataset->Eof(); dataset->Next())
                EXPECT_EQ(dataset->FieldByName("COD_EMPR")->AsString(), "1") << example;
        }
    EXPECT_EQ(server->count("SELECT * FROM NM_VELSO"), before);

    // Nor does the server run a second statement given to it directly.
    auto set = server->dataset("SELECT * FROM NM_VELSO; DELETE FROM NM_VELSO");
    // Whether Open throws is left open; the unchanged row count is what matters.
    try {
        set->Open();
    } catch (const rtl::Exception &) {
    }
    EXPECT_EQ(server->count("SELECT * FROM NM_VELSO"), before);
}

} // namespace
