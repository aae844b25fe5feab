// "Generar Reportes" with a real server: the saved reports of the programs a user may open,
// those with their own server queries run here, the others named as needing their window.
#include "suite/ReportManager/ReportManagerWindow.h"
#include "suite/ReportManager/SessionConnection.h"

#include "reports/DynamicLayout.h"
#include "reports/DynamicReports.h"
#include "reports/PreviewWindow.h"
#include "support/ModuleConnection.h"
#include "support/SuiteLibrary.h"
#include "uisupport/ScriptedDialogs.h"
#include "uisupport/Screenshot.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

namespace engine = reports::engine;
using reportmanager::ReportManagerWindow;
using testsupport::TestServer;

// The page template of dynamic reports whose lines come from a query of its own.
engine::Design ownQueryDesign(const QString &query, const QStringList &sql, const QString &field)
{
    // Starts from the shared template, so that the page keeps its other bands and a report differs
    // from the next in its query and line alone.
    engine::Design design = reports::DynamicTemplate();
    design.dataSets = {QStringLiteral("QryGnEmpre"), query};
    // The parameter's name must match :P_EMPR in the SQL; its value is the text 1 with a smallint
    // type, which limits the rows to company 1.
    design.serverQueries = {{query, sql, {{QStringLiteral("P_EMPR"), db::ftSmallint, QStringLiteral("1")}}}};
    engine::ReportObject line;
    line.name = QStringLiteral("Memo1");
    line.rect = {0, 0, engine::mm(100), engine::mm(4)};
    // Gives a field expression such as [QryDeclaraciones."NRO_CONT"], so the data set's name here
    // must be the one in dataSets and serverQueries.
    line.text = QStringLiteral("[%1.\"%2\"]").arg(query, field);
    // An existing master band is pointed at the query and its objects are replaced by the one
    // line; a template without such a band gets a new one, 4 mm high.
    if (engine::Band *data = design.band(engine::BandKind::MasterData)) {
        data->dataSet = query;
        data->objects = {line};
    } else {
        design.bands << engine::makeBand(engine::BandKind::MasterData, QStringLiteral("MasterData1"), engine::mm(4), {line}, query);
    }
    return design;
}

void save(data::SDCOMConnection &connection, const char *program, const QString &name, const engine::Design &design)
{
    reports::DynamicReports(&connection, QString::fromLatin1(program), QStringLiteral("ADMIN")).Save(name, engine::designToBytes(design));
}

QStringList texts(const engine::PreparedReport &report)
{
    // Flattens the pages in order, so a test can look for a text without knowing its page or
    // position.
    QStringList all;
    for (const auto &page : report.pages)
        for (const auto &run : page.texts) all << run.text;
    return all;
}

// One server per suite, filled once with four saved reports that the tests read but do not change.
// ReportsByProgram inherits the static functions, so it too starts a server and saves the same
// four reports before its first case.
class ReportManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TestServer>();
        // Nothing can be saved without a server; SetUp then skips the tests one by one with the
        // server's reason.
        if (server->skipped()) return;
        auto admin = testsupport::connectModule(*server);
        const QStringList declarations{QStringLiteral("SELECT NRO_CONT FROM NM_VELSO"),
                                       QStringLiteral("WHERE COD_EMPR = :P_EMPR ORDER BY NRO_CONT")};
        save(*admin, "KNmVelso", QStringLiteral("Declaraciones del servidor"),
             ownQueryDesign(QStringLiteral("QryDeclaraciones"), declarations, QStringLiteral("NRO_CONT")));
        // The one report without a server query: its layout names a column of the window's rows,
        // so it stands for those that cannot run here.
        save(*admin, "KNmVelso", QStringLiteral("Listado de la ventana"),
             reports::DynamicLayout({{QStringLiteral("Contrato"), QStringLiteral("NRO_CONT")}}));
        const QStringList contracts{QStringLiteral("SELECT NRO_CONT FROM NM_CONTR WHERE COD_EMPR = :P_EMPR")};
        save(*admin, "KNmContr", QStringLiteral("Contratos"),
             ownQueryDesign(QStringLiteral("QryContratos"), contracts, QStringLiteral("NRO_CONT")));
        // Saved under a program that the expected lists show for ADMIN but not for SUPERV or
        // CONSUL, so a missing rights check would show up as an extra group.
        save(*admin, "KBiEmple", QStringLiteral("Personal"),
             ownQueryDesign(QStringLiteral("QryContratos"), contracts, QStringLiteral("NRO_CONT")));
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }

    static std::unique_ptr<ReportManagerWindow> window(data::SDCOMConnection &connection)
    {
        return std::make_unique<ReportManagerWindow>(connection);
    }
    // The window of SUPERV with the line of a report current.
    struct Opened {
        // Declared before the window, and so destroyed after it: the window is built on a
        // reference to this connection.
        std::unique_ptr<data::SDCOMConnection> connection;
        std::unique_ptr<ReportManagerWindow> window;
        QTreeWidgetItem *report = nullptr;
    };
    static Opened openAt(const QString &program, const QString &caption)
    {
        // A failed login or a line that is not found leaves report null, so callers assert on
        // report before they use the window.
        Opened opened{testsupport::connectModule(*server, QStringLiteral("SUPERV")), nullptr, nullptr};
        if (!opened.connection) return opened;
        opened.window = window(*opened.connection);
        opened.report = line(*opened.window, program, caption);
        if (opened.report) opened.window->TrvReportes->setCurrentItem(opened.report);
        return opened;
    }
    // The line of a report, by its program and caption.
    static QTreeWidgetItem *line(ReportManagerWindow &window, const QString &program, const QString &caption)
    {
        for (int i = 0; i < window.TrvReportes->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = window.TrvReportes->topLevelItem(i);
            // The program is compared in the loop's condition, so groups of other programs are
            // passed over without looking at their children. The caption must match whole, with
            // its number, as in "1 Contratos".
            for (int j = 0; group->text(0) == program && j < group->childCount(); ++j)
                if (group->child(j)->text(0) == caption) return group->child(j);
        }
        return nullptr;
    }

    static inline std::unique_ptr<TestServer> server;
};

struct UserCase {
    const char *user;
    const char *listed; // program: its report lines, programs separated by " | "
};

class ReportsByProgram : public ReportManagerTest, public testing::WithParamInterface<UserCase> {};

// Writes the whole tree as one string, such as "KNmContr: 1 Contratos | KNmVelso: ...", so that
// one comparison covers the groups, their order, the numbering and the absence of reports the user
// may not open.
TEST_P(ReportsByProgram, ListsTheReportsOfTheProgramsTheUserMayOpen)
{
    auto connection = testsupport::connectModule(*server, QString::fromLatin1(GetParam().user));
    ASSERT_TRUE(connection);
    auto manager = window(*connection);
    QStringList listed;
    for (int i = 0; i < manager->TrvReportes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = manager->TrvReportes->topLevelItem(i);
        QStringList lines;
        for (int j = 0; j < group->childCount(); ++j) lines << group->child(j)->text(0);
        listed << group->text(0) + QStringLiteral(": ") + lines.join(QStringLiteral(", "));
    }
    EXPECT_EQ(listed.join(QStringLiteral(" | ")), QString::fromUtf8(GetParam().listed));
}

// The numbers start again at 1 in each program. The last argument names the cases after their
// users, which works because the names are unique and hold letters alone, as gtest asks of test
// names.
INSTANTIATE_TEST_SUITE_P(
    Users, ReportsByProgram,
    testing::Values(UserCase{"SUPERV", "KNmContr: 1 Contratos | KNmVelso: 1 Declaraciones del servidor, 2 Listado de la ventana"},
                    UserCase{"CONSUL", "KNmVelso: 1 Declaraciones del servidor, 2 Listado de la ventana"},
                    UserCase{"ADMIN", "KBiEmple: 1 Personal | KNmContr: 1 Contratos | KNmVelso: 1 Declaraciones del "
                                      "servidor, 2 Listado de la ventana"}),
    [](const testing::TestParamInfo<UserCase> &info) { return std::string(info.param.user); });

TEST_F(ReportManagerTest, AReportWithItsOwnQueryPreviewsTheServersRows)
{
    const Opened opened = openAt(QStringLiteral("KNmVelso"), QStringLiteral("1 Declaraciones del servidor"));
    ASSERT_NE(opened.report, nullptr);
    ReportManagerWindow *manager = opened.window.get();
    EXPECT_EQ(opened.report->text(1), QStringLiteral("Con sus propias consultas"));
    ASSERT_TRUE(manager->BtnPreview->isEnabled());
    uisupport::saveScreenshot(*manager, QStringLiteral("report-manager"));

    QStringList shown;
    // Registered before the click, because the preview opens while the click is being handled. The
    // texts are copied out of the dialog there; if another kind of dialog opens, shown stays empty
    // and the checks below fail.
    uisupport::dialogs().onModal([&](QDialog &dialog) {
        if (auto *preview = dynamic_cast<reports::PreviewWindow *>(&dialog)) shown = texts(preview->report());
    });
    manager->BtnPreview->click();
    const QString all = shown.join(u'|');
    // The design's own line prints just NRO_CONT, so the company, user and program expected here
    // must come from the rest of the template.
    for (const char *expected : {"C1-001", "C1-002", "Minera Andina S.A.", "Usuario: SUPERV", "Pravel: KNmVelso"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("C2-001"))) << "the query's parameter keeps it to company 1";
}

TEST_F(ReportManagerTest, AReportWithItsOwnQueryIsExportedToPdf)
{
    const Opened opened = openAt(QStringLiteral("KNmContr"), QStringLiteral("1 Contratos"));
    ASSERT_NE(opened.report, nullptr);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("contratos.pdf"));
    // The answer to the file dialog has to be in place before the click that asks for it.
    uisupport::dialogs().answerFile(file);
    opened.window->BtnPdf->click();
    QProcess text;
    // The dash makes pdftotext write to standard output. If the tool is not installed,
    // waitForFinished answers false and the test fails instead of being skipped.
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("C1-001")));
}

TEST_F(ReportManagerTest, AReportOverItsWindowsRowsSaysSoAndDoesNotRun)
{
    const Opened opened = openAt(QStringLiteral("KNmVelso"), QStringLiteral("2 Listado de la ventana"));
    ASSERT_NE(opened.report, nullptr);
    ReportManagerWindow *manager = opened.window.get();
    EXPECT_EQ(opened.report->text(1), QStringLiteral("Necesita los datos de su ventana"));
    // Preview, print and PDF all need rows, so the three must be disabled together.
    for (QPushButton *button : {manager->BtnPreview, manager->BtnImprimir, manager->BtnPdf})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // The message names the report without the number of its line: "2 Listado de la ventana"
    // becomes «Listado de la ventana».
    EXPECT_EQ(manager->LblEstado->text(),
              QStringLiteral("«Listado de la ventana» muestra los datos de la ventana de KNmVelso: ábralo desde el menú de "
                             "reportes de esa ventana."));
}

TEST(ReportManagerSession, TheConnectionOfTheModuleWindowIsFound)
{
    // Holds as long as no widget left by an earlier test still carries a session connection.
    EXPECT_EQ(reportmanager::FindSessionConnection(), nullptr);
    QWidget moduleWindow;
    QWidget body(&moduleWindow);
    // Placed two levels below the top window, so the search has to go deeper than direct children.
    // The body owns the connection and, declared last, is destroyed first, which removes both from
    // moduleWindow before that goes.
    auto *connection = new data::SDCOMConnection(&body);
    connection->setObjectName(QStringLiteral("DCOMCnction"));
    EXPECT_EQ(reportmanager::FindSessionConnection(), connection);
}

TEST(ReportManagerLibrary, ExportsItsCall)
{
    // The assertion result carries the dlopen error or the missing function's name into the
    // failure message.
    EXPECT_TRUE(testsupport::ExportsFunction("ReportManager", "MostrarPantalla"));
}

} // namespace
