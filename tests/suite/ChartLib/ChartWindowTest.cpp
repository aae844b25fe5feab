// Charts over the demo declarations with the real server and the real windows: the cube against
// the server's own count, a chart saved and reopened by number, renamed, redesigned, deleted two
// at once, and written to PNG, PDF and a spreadsheet.
#include "suite/ChartLib/ChartCalls.h"
#include "suite/ChartLib/ChartWindow.h"
#include "suite/ChartLib/DeleteChartsWindow.h"
#include "suite/ChartLib/EditChartsWindow.h"
#include "suite/ChartLib/Pivot.h"
#include "suite/ChartLib/SavedCharts.h"

#include "framework_export/ExportFiles.h"
#include "support/ModuleConnection.h"
#include "support/Printers.h"
#include "support/WindowSuite.h"
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <QAbstractBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace chartlib;
using uisupport::dialogs;

namespace {

// Drives the chart windows and the calls that open them against a demo server, with every dialog
// answered by a script. The suite first adds declarations through the same provider the tests
// read, and each test then opens its own connection, dataset and program code. Because a modal
// call blocks, its handler and the answers to its questions are queued before the call or click
// that needs them. Saved results are read back through SavedCharts or from the exported file, and
// exceptions caught by the application end up in errors.
const QString Declarations = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1");

// Declarations added to the demo's so that every state and occasion meet more than once.
struct Added {
    const char *occasion;
    const char *state;
    int count;
};
// Twelve rows over five pairs of occasion and state. The cube test wants at least six pairs, so
// the demo's own declarations must bring one more.
constexpr Added Extra[] = {{"I", "R", 3}, {"C", "N", 2}, {"P", "E", 1}, {"I", "N", 2}, {"C", "E", 4}};

// findData answers -1 for data the box lacks, and the assertion then leaves the box as it was. It
// ends only this helper, so the calling test goes on with its failure recorded.
void choose(QComboBox &box, const QString &data)
{
    const int index = box.findData(data);
    ASSERT_GE(index, 0) << data.toStdString();
    box.setCurrentIndex(index);
}

class ChartWindows : public testsupport::WindowSuite {
protected:
    // Googletest calls this once for each suite built on the fixture, the parameterized ones
    // included. The rows are posted to the server, so the tests of a suite share them and none may
    // count on the demo's original number of declarations.
    static void SetUpTestSuite()
    {
        WindowSuite::SetUpTestSuite();
        if (!server || server->skipped()) return;
        const auto connection = testsupport::connectModule(*server);
        data::SClientDataSet velso;
        velso.setRemoteServer(connection.get());
        velso.setProviderName(QStringLiteral("DtsPNmVelso"));
        velso.setCommandText(Declarations);
        velso.Open();
        // Taken from the first declaration before any Append, since appending moves the dataset to
        // a new blank record. The demo must hold at least one declaration for company 1.
        const rtl::Variant employee = velso.FieldByName(QStringLiteral("COD_EMPL"))->Value();
        const rtl::Variant contract = velso.FieldByName(QStringLiteral("NRO_CONT"))->Value();
        int day = 0;
        for (const Added &added : Extra)
            for (int i = 0; i < added.count; ++i) {
                velso.Append();
                velso.FieldByName(QStringLiteral("COD_EMPR"))->setValue(1);
                velso.FieldByName(QStringLiteral("COD_EMPL"))->setValue(employee);
                velso.FieldByName(QStringLiteral("NRO_CONT"))->setValue(contract);
                velso.FieldByName(QStringLiteral("OPO_ENTR"))->setValue(QString::fromLatin1(added.occasion));
                velso.FieldByName(QStringLiteral("EST_DDJJ"))->setValue(QString::fromLatin1(added.state));
                // The day runs on through both loops, so the twelve rows get twelve different
                // dates, from 2 January 2031 to 13 January 2031.
                velso.FieldByName(QStringLiteral("FEC_ACAR"))->setValue(rtl::DateTime::encode(2031, 1, 1).addDays(++day));
                velso.Post();
            }
    }

    void SetUp() override
    {
        WindowSuite::SetUp();
        // A skip in the base SetUp returns only from that method, so without this check the lines
        // below would use a server that is not there.
        if (IsSkipped()) return;
        connection = testsupport::connectModule(*server);
        ASSERT_NE(connection, nullptr);
        declarations = std::make_unique<data::SClientDataSet>();
        declarations->setRemoteServer(connection.get());
        declarations->setProviderName(QStringLiteral("DtsPNmVelso"));
        declarations->setCommandText(Declarations);
        declarations->Open();
        // Static, so the count lives on from test to test in the process and the codes become
        // PRGCHART1, PRGCHART2 and so on. Charts left by one test therefore stay out of the next
        // one's lists.
        static int tests = 0;
        m_program = QStringLiteral("PRGCHART%1").arg(++tests);
        // Errors inside a window's slots are collected here, and tests check the list at their
        // end. The handler holds this fixture's address, so TearDown must take it away before the
        // fixture is destroyed.
        rtl::Application::instance().OnException = [this](const std::exception &error) {
            errors << rtl::ExceptionMessage(error);
        };
    }

    void TearDown() override
    {
        rtl::Application::instance().OnException = nullptr;
        WindowSuite::TearDown();
    }

    // A program code per test, so that each sees only its own charts.
    const QString &program() const { return m_program; }

    // The declarations' states by occasion, as a pie without legend.
    static void design(ChartWindow &window)
    {
        choose(*window.rowFieldBox, QStringLiteral("EST_DDJJ"));
        choose(*window.columnFieldBox, QStringLiteral("OPO_ENTR"));
        window.typeBox->setCurrentIndex(window.typeBox->findData(int(ChartType::Pie)));
        window.titleEdit->setText(QStringLiteral("Declaraciones por estado"));
        // setText does not emit editingFinished, which Qt sends only when a user finishes editing,
        // so the signal is sent by hand for the window to take the title.
        emit window.titleEdit->editingFinished();
        window.legendBox->setChecked(false);
    }

    // Saves a chart of the declarations under name and answers its number.
    int saveChart(SavedCharts &charts, const QString &name)
    {
        // The window lives only for this call. What remains is the stored chart, and 0 is answered
        // when the save gave no number.
        ChartWindow window(nullptr, *declarations, charts);
        design(window);
        // The name must be waiting before the click, because saving asks for it before click()
        // returns.
        dialogs().answerInput(name);
        window.saveButton->click();
        EXPECT_TRUE(window.number().has_value());
        return window.number().value_or(0);
    }

    QStringList names(SavedCharts &charts)
    {
        QStringList list;
        for (const SavedCharts::Entry &entry : charts.List()) list << entry.name;
        return list;
    }

    // Declared before the dataset, which keeps a plain pointer to the connection, so the dataset
    // is destroyed first.
    std::unique_ptr<data::SDCOMConnection> connection;
    std::unique_ptr<data::SClientDataSet> declarations;
    QStringList errors;

private:
    QString m_program;
};

// The server groups and counts the same declarations by itself, and the cube built from the
// dataset's rows must agree with it pair by pair, in the number of filled cells and in the grand
// total.
TEST_F(ChartWindows, CubeOfDeclarationsByStateAndOccasionCountsAsTheServer)
{
    data::SClientDataSet counted;
    counted.setRemoteServer(connection.get());
    counted.setProviderName(QStringLiteral("DtsPTemporal"));
    counted.setCommandText(QStringLiteral(
        "SELECT EST_DDJJ, OPO_ENTR, COUNT(*) AS CUENTA FROM NM_VELSO WHERE COD_EMPR = 1 GROUP BY EST_DDJJ, OPO_ENTR"));
    counted.Open();
    QMap<QPair<QString, QString>, int> expected;
    int all = 0;
    for (counted.First(); !counted.Eof(); counted.Next()) {
        const auto text = [&](const char *name) {
            // Server values are brought to the cube's own labels, without padding and with its
            // text for blanks. Otherwise the lookup by label further down would miss them.
            const QString value = counted.FieldByName(QLatin1String(name))->AsString().trimmed();
            return value.isEmpty() ? Pivot::blankText() : value;
        };
        const int count = int(counted.FieldByName(QStringLiteral("CUENTA"))->AsInteger());
        expected[{text("EST_DDJJ"), text("OPO_ENTR")}] = count;
        all += count;
    }
    ASSERT_GE(expected.size(), 6) << "states and occasions meet in many ways";

    // No value field is named, as counting rows needs none.
    const Pivot pivot(*declarations, {QStringLiteral("EST_DDJJ"), QStringLiteral("OPO_ENTR"), QString(), Aggregate::Count});
    int cells = 0;
    for (int r = 0; r < pivot.rows().size(); ++r)
        for (int c = 0; c < pivot.columns().size(); ++c) {
            const auto value = pivot.value(r, c);
            // A pair the server never returned gives 0 here, and an empty cube cell is also read
            // as 0, so combinations without declarations agree.
            const int wanted = expected.value({pivot.rows()[r], pivot.columns()[c]});
            EXPECT_EQ(value.value_or(0), wanted) << pivot.rows()[r].toStdString() << "/" << pivot.columns()[c].toStdString();
            if (value) ++cells;
        }
    // Catches what the loop cannot: a pair the server counted whose row or column is absent from
    // the cube, or a cell holding a zero where it should be empty.
    EXPECT_EQ(cells, expected.size());
    EXPECT_EQ(pivot.grandTotal().value_or(0), all);
    // Exactly these three states in this order, which also shows that no row for blanks was made.
    EXPECT_EQ(pivot.rows(), (QStringList{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("R")}));
}

TEST_F(ChartWindows, TheWindowShowsTheCubeAndItsChart)
{
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    ChartWindow window(nullptr, *declarations, charts);
    EXPECT_EQ(window.rowFieldBox->currentData().toString(), QStringLiteral("COD_EMPR")) << "the first field after the stamps";
    choose(*window.rowFieldBox, QStringLiteral("OPO_ENTR"));
    choose(*window.columnFieldBox, QStringLiteral("EST_DDJJ"));
    window.typeBox->setCurrentIndex(window.typeBox->findData(int(ChartType::Column)));
    const Pivot &pivot = *window.pivot();
    // A column per state and the total; a row per occasion and the total.
    EXPECT_EQ(window.cubeGrid->model()->columnCount(), pivot.columns().size() + 2);
    // The grid counts only the totals as an extra row. The exported sheet of a cube takes two, as
    // its captions fill a row of their own.
    EXPECT_EQ(window.cubeGrid->model()->rowCount(), pivot.rows().size() + 1);
    // value(0) gives null when the chart has no series and the cast gives null for another kind,
    // so one assertion covers both.
    const auto *bars = qobject_cast<QAbstractBarSeries *>(window.chartView->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->count(), pivot.columns().size()) << "a set of bars per state";
    // No title has been typed yet, so this one is made from the aggregate and the row field.
    EXPECT_EQ(window.chartView->chart()->title(), QStringLiteral("Cuenta por OPO_ENTR"));
    window.resize(1100, 720);
    window.show();
    EXPECT_FALSE(uisupport::saveScreenshot(window, QStringLiteral("chart-window")).isEmpty());
    // Enter in the title applies it and saves nothing (no name is asked).
    window.titleEdit->setFocus();
    QTest::keyClicks(window.titleEdit, QStringLiteral("Ocasiones"));
    // Enter in a dialog can also press its default button. Had that saved the chart, a question
    // for the name would appear among the prompts checked below.
    QTest::keyClick(window.titleEdit, Qt::Key_Return);
    EXPECT_EQ(window.chartView->chart()->title(), QStringLiteral("Ocasiones"));
    EXPECT_TRUE(dialogs().prompts().isEmpty());

    choose(*window.valueFieldBox, QStringLiteral("EST_DDJJ"));
    EXPECT_FALSE(window.aggregateBox->isEnabled()) << "a text is only counted";
    // A field of numbers must enable the list of aggregates again, or Maximum could not be chosen.
    choose(*window.valueFieldBox, QStringLiteral("COD_EMPL"));
    ASSERT_TRUE(window.aggregateBox->isEnabled());
    window.aggregateBox->setCurrentIndex(window.aggregateBox->findData(int(Aggregate::Maximum)));
    EXPECT_EQ(window.pivot()->valueCaption(), QStringLiteral("Máximo de COD_EMPL"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ChartWindows, SavedChartReopensByNumberAsItWasSaved)
{
    // Kept outside the handler because the window is gone once GenerarGrafica returns, and the
    // second half compares the reopened chart with these.
    ChartDefinition saved;
    int number = 0;
    dialogs().onModal([&](QDialog &dialog) {
        auto &window = static_cast<ChartWindow &>(dialog);
        design(window);
        dialogs().answerInput(QStringLiteral("Estados"));
        window.saveButton->click();
        saved = window.definition();
        number = window.number().value_or(0);
        // Accepting makes GenerarGrafica answer true. The second half rejects its window and
        // expects false from AbrirGraficaDinamica.
        dialog.accept();
    });
    EXPECT_TRUE(GenerarGrafica(nullptr, connection.get(), declarations.get(), QStringLiteral("ADMIN"), program()));
    ASSERT_GT(number, 0);
    ASSERT_EQ(dialogs().prompts().size(), 2);
    EXPECT_EQ(dialogs().prompts()[1].text, QStringLiteral("Nombre de la Gráfica :"));

    // A separate reader with the same program and user, so the definition comes from what was
    // stored and not from the window that saved it.
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    EXPECT_EQ(charts.Definition(number), saved) << "the stored bytes give the same settings";
    EXPECT_EQ(names(charts), QStringList{QStringLiteral("Estados")});

    // This handler serves the second opening and must be in place before AbrirGraficaDinamica
    // shows the window.
    dialogs().onModal([&](QDialog &dialog) {
        auto &window = static_cast<ChartWindow &>(dialog);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Pravel - Cubo / Gráficas: Estados"));
        EXPECT_EQ(window.definition(), saved);
        EXPECT_EQ(window.rowFieldBox->currentData().toString(), QStringLiteral("EST_DDJJ"));
        EXPECT_FALSE(window.chartView->chart()->legend()->isVisible());
        EXPECT_EQ(window.chartView->chart()->title(), QStringLiteral("Declaraciones por estado"));
        const auto *pie = qobject_cast<QPieSeries *>(window.chartView->chart()->series().value(0));
        ASSERT_NE(pie, nullptr);
        EXPECT_EQ(pie->count(), window.pivot()->rows().size()) << "a slice per state";
        dialog.reject();
    });
    EXPECT_FALSE(AbrirGraficaDinamica(nullptr, connection.get(), number, declarations.get(), program()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// One chart that cannot be opened: prepare leaves the stored state behind the refusal, and message
// is the full text expected, in UTF-8.
struct Refusal {
    const char *name;
    // Saves what the case needs and answers the number to open.
    std::function<int(SavedCharts &, data::SDCOMConnection &)> prepare;
    const char *message;
};

void PrintTo(const Refusal &r, std::ostream *out) { *out << r.name; }

// ChartWindows is already a googletest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class OpenRefused : public ChartWindows, public testing::WithParamInterface<Refusal> {};

TEST_P(OpenRefused, WithAClearMessage)
{
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    const int number = GetParam().prepare(charts, *connection);
    // The refusal must leave the call as an exception, not go to the application's handler. FAIL
    // is reached only when the call returns normally.
    try {
        AbrirGraficaDinamica(nullptr, connection.get(), number, declarations.get(), program());
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Charts, OpenRefused,
    testing::Values(
        Refusal{"NotSaved", [](SavedCharts &, data::SDCOMConnection &) { return 77; }, "No existe la Gráfica Dinámica 77"},
        Refusal{"FieldTheWindowLacks",
                [](SavedCharts &charts, data::SDCOMConnection &) {
                    // Save accepts a field the declarations do not have, so the refusal comes only
                    // when the chart is opened over them.
                    ChartDefinition definition;
                    definition.pivot.rowField = QStringLiteral("COD_CCOS");
                    return charts.Save(QStringLiteral("Por centro de costo"), definition);
                },
                "La gráfica usa el campo COD_CCOS, que no está entre los datos."},
        Refusal{"DamagedDefinition",
                [](SavedCharts &charts, data::SDCOMConnection &connection) {
                    // A valid chart is saved first to get a row and a number. Save takes only a
                    // ChartDefinition, so the broken bytes are then written straight into the
                    // table.
                    const int number = charts.Save(QStringLiteral("Dañada"), ChartDefinition{{QStringLiteral("EST_DDJJ")}});
                    data::SClientDataSet stored;
                    stored.setRemoteServer(&connection);
                    stored.setProviderName(QStringLiteral("DtsPGnDgraf"));
                    stored.setCommandText(
                        QStringLiteral("SELECT * FROM GN_DGRAF WHERE RMT_DGRA = %1 AND NOM_DGRA = 'Dañada'").arg(number));
                    stored.Open();
                    stored.Edit();
                    // JSON cut off before its closing brace, so it cannot be parsed at all.
                    stored.FieldByName(QStringLiteral("REP_PLAN"))->setValue(QByteArray("{\"version\":1"));
                    stored.Post();
                    return number;
                },
                "La definición de la gráfica no es válida"}),
    [](const testing::TestParamInfo<Refusal> &info) { return info.param.name; });

// One attempt to rename the second of two charts. The answer goes to the confirmation, and error
// is null when nothing should be reported.
struct Renaming {
    const char *name;
    int answer;
    const char *typed;
    const char *listed;  // the name saved afterwards
    const char *error;
};

void PrintTo(const Renaming &r, std::ostream *out) { *out << r.name; }

class RenameChart : public ChartWindows, public testing::WithParamInterface<Renaming> {};

TEST_P(RenameChart, AfterTheQuestion)
{
    const Renaming &r = GetParam();
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    saveChart(charts, QStringLiteral("Primera"));
    saveChart(charts, QStringLiteral("Segunda"));
    dialogs().onModal([&](QDialog &dialog) {
        auto &window = static_cast<EditChartsWindow &>(dialog);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Pravel - Editar Gráficas Dinámicas"));
        ASSERT_EQ(window.chartList->count(), 2);
        // The list follows the order of saving, so row 1 is Segunda, and selecting it must load
        // its name into the edit.
        window.chartList->setCurrentRow(1);
        EXPECT_EQ(window.nameEdit->text(), QStringLiteral("Segunda"));
        window.nameEdit->setText(QString::fromUtf8(r.typed));
        uisupport::saveScreenshot(window, QStringLiteral("chart-edit-window"));
        dialogs().answer(r.answer, QStringLiteral("Esta Seguro Desea Cambiar el Nombre de la Gráfica Dinámica?"));
        window.okButton->click();
        // The window is rejected in all three cases, yet the call must still answer true after a
        // rename: its result tells whether something changed, not how the window was closed.
        dialog.reject();
    });
    const bool changed = EditarGraficaDinamica(nullptr, connection.get(), program());
    EXPECT_EQ(names(charts), (QStringList{QStringLiteral("Primera"), QString::fromUtf8(r.listed)}));
    // Derived from the names: true for Por ocasión, false when Segunda is still listed.
    EXPECT_EQ(changed, QString::fromUtf8(r.listed) != QLatin1String("Segunda"));
    EXPECT_EQ(errors, r.error ? QStringList{QString::fromUtf8(r.error)} : QStringList());
}

// Spaces around a name are dropped, so "  Por ocasión " is stored as "Por ocasión", while a name
// of three spaces has nothing left and is refused even though the question was answered yes.
INSTANTIATE_TEST_SUITE_P(Answers, RenameChart,
                         testing::Values(Renaming{"Renamed", ui::mrYes, "  Por ocasión ", "Por ocasión", nullptr},
                                         Renaming{"Declined", ui::mrNo, "Otra", "Segunda", nullptr},
                                         Renaming{"BlankRefused", ui::mrYes, "   ", "Segunda",
                                                  "Nombre de la Gráfica Dinámica inválido."}),
                         [](const testing::TestParamInfo<Renaming> &info) { return info.param.name; });

// Two windows are nested here: the list of charts opens the chart window from its design button.
// EditarGraficaDinamica receives no dataset, so the redesign has to work from what was saved with
// the chart.
TEST_F(ChartWindows, RedesignChangesTheSettingsOverTheSavedFields)
{
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    const int number = saveChart(charts, QStringLiteral("Estados"));
    const ChartDefinition before = charts.Definition(number);
    dialogs().onModal([&](QDialog &dialog) {
        auto &window = static_cast<EditChartsWindow &>(dialog);
        window.chartList->setCurrentRow(0);
        // Registered from inside the outer handler, just before the click that opens the second
        // window. That click returns only after the inner window is closed.
        dialogs().onModal([&](QDialog &design) {
            auto &chart = static_cast<ChartWindow &>(design);
            EXPECT_EQ(chart.definition(), before) << "the saved settings over the saved fields";
            chart.typeBox->setCurrentIndex(chart.typeBox->findData(int(ChartType::Line)));
            // No name is queued, since the chart already has one. The list checked at the end
            // still holds the single name Estados, so this save replaced the chart and did not add
            // another.
            chart.saveButton->click();
            design.accept();
        });
        window.designButton->click();
        dialog.reject();
    });
    EXPECT_TRUE(EditarGraficaDinamica(nullptr, connection.get(), program()));
    // Everything but the type must stay as saved, so the expected value is the old definition with
    // Pie turned into Line.
    ChartDefinition expected = before;
    expected.type = ChartType::Line;
    EXPECT_EQ(charts.Definition(number), expected);
    EXPECT_EQ(names(charts), QStringList{QStringLiteral("Estados")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ChartWindows, TwoChartsDeletedAtOnceAfterTheQuestion)
{
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    for (const char *name : {"Uno", "Dos", "Tres"}) saveChart(charts, QLatin1String(name));
    const QString question = QStringLiteral("Esta Seguro Desea Eliminar las Gráficas Dinámicas Seleccionadas?");
    const auto selectFirstAndLast = [&](int answer) {
        // The handler runs after selectFirstAndLast has returned, so answer is copied. The
        // question can be held by reference because it belongs to the test itself.
        dialogs().onModal([&, answer](QDialog &dialog) {
            auto &window = static_cast<DeleteChartsWindow &>(dialog);
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Pravel - Eliminar Gráficas Dinámicas"));
            ASSERT_EQ(window.chartList->count(), 3);
            window.chartList->item(0)->setSelected(true);
            window.chartList->item(2)->setSelected(true);
            uisupport::saveScreenshot(window, QStringLiteral("chart-delete-window"));
            dialogs().answer(answer, question);
            window.okButton->click();
            // After a No the window stays open and has to be closed here, or the call would not
            // return. After a Yes it closes by itself.
            if (answer == ui::mrNo) dialog.reject();
        });
    };
    selectFirstAndLast(ui::mrNo);
    EXPECT_FALSE(EliminarGraficaDinamica(nullptr, connection.get(), program()));
    EXPECT_EQ(names(charts).size(), 3);
    selectFirstAndLast(ui::mrYes);
    EXPECT_TRUE(EliminarGraficaDinamica(nullptr, connection.get(), program()));
    // Rows 0 and 2 were Uno and Tres, so only the middle chart is left.
    EXPECT_EQ(names(charts), QStringList{QStringLiteral("Dos")});
}

// One file format: click presses its button, and check reads the finished file and compares it
// with the cube the window shows.
struct Export {
    const char *name;
    const char *extension;
    std::function<void(ChartWindow &)> click;
    std::function<void(const QString &file, const Pivot &pivot)> check;
};

void PrintTo(const Export &e, std::ostream *out) { *out << e.name; }

class ExportChart : public ChartWindows, public testing::WithParamInterface<Export> {};

TEST_P(ExportChart, FileReadBackByAnotherProgram)
{
    SavedCharts charts(connection.get(), program(), QStringLiteral("ADMIN"));
    ChartWindow window(nullptr, *declarations, charts);
    design(window);
    // design() leaves a pie, so the type is changed afterwards while its fields and title stay.
    window.typeBox->setCurrentIndex(window.typeBox->findData(int(ChartType::Bar)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("grafica"));  // the extension is added
    // The path is queued before the click, as the window asks for the file during it.
    dialogs().answerFile(file);
    GetParam().click(window);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The queued path had no extension, so the file is found under this name only if the export
    // added the right one.
    GetParam().check(file + QLatin1Char('.') + QLatin1String(GetParam().extension), *window.pivot());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExportChart,
    testing::Values(
        Export{"Png", "png", [](ChartWindow &w) { w.pngButton->click(); },
               [](const QString &file, const Pivot &) {
                   const QImage image(file);
                   ASSERT_FALSE(image.isNull());
                   // The size belongs to the export, not to the window, which was never shown or
                   // resized here.
                   EXPECT_EQ(image.size(), QSize(1200, 800));
                   EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "a white background";
                   // A picture with nothing drawn would be one flat colour, so more than eight
                   // show that bars and texts are there.
                   EXPECT_GT(image.convertToFormat(QImage::Format_Indexed8).colorCount(), 8) << "something drawn on it";
               }},
        Export{"Pdf", "pdf", [](ChartWindow &w) { w.pdfButton->click(); },
               [](const QString &file, const Pivot &pivot) {
                   // The dash makes pdftotext write to standard output. The title and the states
                   // are found only if the PDF holds them as text and not as a picture.
                   const QString text = exporttest::run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
                   EXPECT_TRUE(text.contains(QStringLiteral("Declaraciones por estado"))) << text.toStdString();
                   for (const QString &state : pivot.rows()) EXPECT_TRUE(text.contains(state)) << state.toStdString();
               }},
        Export{"Spreadsheet", "xlsx", [](ChartWindow &w) { w.spreadsheetButton->click(); },
               [](const QString &file, const Pivot &pivot) {
                   const QJsonObject sheet = exporttest::readSheet(file);
                   const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
                   ASSERT_EQ(rows.size(), pivot.rows().size() + 2) << "header, a row per state and the totals";
                   EXPECT_EQ(exporttest::cell(sheet, 0, 0)[QStringLiteral("value")].toString(), QStringLiteral("EST_DDJJ"));
                   // Column 0 holds the labels and the cube's columns follow, so the total comes
                   // right after them: with three occasions, at index 4.
                   EXPECT_EQ(exporttest::cell(sheet, 0, 1 + int(pivot.columns().size()))[QStringLiteral("value")].toString(),
                             QStringLiteral("Total"));
                   for (int r = 0; r < pivot.rows().size(); ++r) {
                       EXPECT_EQ(exporttest::cell(sheet, r + 1, 0)[QStringLiteral("value")].toString(), pivot.rows()[r]);
                       // Cells are shifted by one row and one column for the captions. A cell
                       // without a number reads as 0, the same value an empty cube cell is given
                       // here.
                       for (int c = 0; c < pivot.columns().size(); ++c)
                           EXPECT_EQ(exporttest::cell(sheet, r + 1, c + 1)[QStringLiteral("value")].toDouble(),
                                     pivot.value(r, c).value_or(0));
                   }
                   // Row 0 is the header, so with three states they fill rows 1 to 3 and the
                   // totals stand in row 4.
                   const int last = int(pivot.rows().size()) + 1;
                   // The fallback is -1 and not 0, because a sheet cell without a number reads as
                   // 0 and would otherwise match a missing total.
                   EXPECT_EQ(exporttest::cell(sheet, last, 1 + int(pivot.columns().size()))[QStringLiteral("value")].toDouble(),
                             pivot.grandTotal().value_or(-1));
               }}),
    [](const testing::TestParamInfo<Export> &info) { return info.param.name; });

} // namespace
