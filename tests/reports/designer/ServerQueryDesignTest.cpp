// Server queries made in the designer's own window on the real server: a query with a date
// parameter typed in, tried, printed by a band and shown in the preview; statements that write
// are refused by the server, and the trial shows its error unchanged.
#include "reports/designer/ReportDesigner.h"

#include "reports/DwFrxDBComponents.h"
#include "reports/PreviewWindow.h"
#include "reports/Report.h"
#include "reports/designer/DesignerModel.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/designer/ServerQueryDialog.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/ModuleSuite.h"
#include "uisupport/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using namespace reports;
using namespace reports::designer;
using namespace reports::engine;

// Fixture for tests that drive the designer against the live server. SetUp builds a report with
// one master band and opens the designer on it. Tests then act through the designer's actions,
// with a scripted handler working the modal windows, and errors reaching the application handler
// collect in shown. The designer is declared last, so it is destroyed before the report it was
// built on.
class DesignedQueries : public testsupport::ModuleSuite {
protected:
    void SetUp() override
    {
        ModuleSuite::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        connection->setObjectName(QStringLiteral("DCOMPravel"));
        plugIn.setDefaultDatabase(connection.get());
        all = rows(QStringLiteral("SELECT COD_EMPL, NRO_CONT, FEC_ACAR FROM NM_VELSO"));
        // The date test takes the second smallest date as its limit, so it needs two rows.
        ASSERT_GE(all->RecordCount(), 2);

        ReportObject contract;
        contract.name = QStringLiteral("Contrato");
        contract.rect = {0, 0, 200, 15};
        contract.text = QStringLiteral("Contrato");
        report.Design.bands = {makeBand(BandKind::MasterData, QStringLiteral("MasterData1"), 15, {contract})};
        // Reads desde at the time of the call, so a test may set it after SetUp. Any other name
        // yields an empty string.
        report.OnGetValue = [this](const QString &name) {
            return name == QLatin1String("gDtDesde") ? desde : rtl::Variant(QString());
        };
        rtl::Application::instance().OnException = [this](const std::exception &error) {
            shown.append(rtl::ExceptionMessage(error));
        };
        designer = std::make_unique<ReportDesigner>(report);
        designer->show();
        QApplication::processEvents();
    }

    // The handler captures this fixture while the application object outlives it, so it must not
    // stay installed after the test.
    void TearDown() override { rtl::Application::instance().OnException = nullptr; }

    // Queries the server without going through the designer, which gives the tests independent
    // values to compare with. An exception from Open reaches the caller.
    std::unique_ptr<data::SClientDataSet> rows(const QString &sql)
    {
        auto ds = std::make_unique<data::SClientDataSet>();
        ds->setRemoteServer(connection.get());
        ds->setProviderName(QStringLiteral("DtsPTemporal"));
        ds->setCommandText(sql);
        ds->Open();
        return ds;
    }

    // Types a query into the window the insert action opens, then hands it to check.
    void typeQuery(const QString &name, const QString &sql, const std::function<void(ServerQueryDialog &)> &check)
    {
        // The handler is registered before the trigger because the action runs the window modally.
        // It has finished when trigger returns, so capturing locals by reference works. A window
        // of another type makes the cast throw.
        uisupport::dialogs().onModal([&](QDialog &dialog) {
            auto &window = dynamic_cast<ServerQueryDialog &>(dialog);
            window.edtName->setText(name);
            window.txtSQL->setPlainText(sql);
            check(window);
        });
        designer->action(QStringLiteral("actInsertServerQuery"))->trigger();
    }

    // Upper case keeps the comparison independent of how the server spells column names.
    static QStringList columns(const ServerQueryDialog &window)
    {
        QStringList names;
        for (int i = 0; i < window.lstColumns->count(); ++i) names.append(window.lstColumns->item(i)->text().toUpper());
        return names;
    }

    // Gathers the printed texts of all pages while the preview is open. They come back sorted, so
    // callers must sort what they compare and row order is not tested.
    QStringList previewTexts()
    {
        QStringList texts;
        uisupport::dialogs().onModal([&](QDialog &dialog) {
            for (const auto &page : dynamic_cast<PreviewWindow &>(dialog).report().pages)
                for (const auto &run : page.texts) texts.append(run.text);
        });
        designer->action(QStringLiteral("actPreview"))->trigger();
        texts.sort();
        return texts;
    }

    DesignerModel &model() { return designer->model(); }

    TDwFrxDBComponents plugIn;
    std::unique_ptr<data::SClientDataSet> all;
    Report report;
    rtl::Variant desde;
    QStringList shown;
    std::unique_ptr<ReportDesigner> designer;
};

TEST_F(DesignedQueries, ADateParameterTypedInTheWindowFiltersWhatTheBandPrints)
{
    QList<double> dates;
    for (all->First(); !all->Eof(); all->Next())
        dates.append(all->FieldByName(QStringLiteral("FEC_ACAR"))->Value().toDateTime().days());
    std::sort(dates.begin(), dates.end());
    // Dates 10, 20 and 30 give the limit 20: two rows are expected and one is filtered out.
    desde = rtl::DateTime(dates[1]);
    QStringList expected;
    for (all->First(); !all->Eof(); all->Next())
        if (all->FieldByName(QStringLiteral("FEC_ACAR"))->Value().toDateTime().days() >= dates[1])
            expected.append(all->FieldByName(QStringLiteral("NRO_CONT"))->AsString().trimmed());
    expected.sort();
    // Guards against ties: dates 10, 10 and 30 give the limit 10, which keeps every row and would
    // prove nothing about the filter.
    ASSERT_LT(expected.size(), all->RecordCount());

    typeQuery(QStringLiteral("QryVelso"),
              QStringLiteral("SELECT COD_EMPL, NRO_CONT\nFROM NM_VELSO\n"
                             "WHERE FEC_ACAR >= :P_DESDE AND NRO_CONT <> ':NO_ES'"),
              [&](ServerQueryDialog &window) {
                  EXPECT_EQ(window.lblConnection->text(), QStringLiteral("DCOMPravel"));
                  // Only P_DESDE counts as a parameter; the colon inside the quoted ':NO_ES' does
                  // not start one.
                  ASSERT_EQ(window.tblParams->rowCount(), 1);
                  EXPECT_EQ(window.tblParams->item(0, 0)->text(), QStringLiteral("P_DESDE"));
                  // Column 1 holds the type in a combo box and column 2 the expression. "Fecha"
                  // must end up as db::ftDate in the stored query.
                  static_cast<QComboBox *>(window.tblParams->cellWidget(0, 1))->setCurrentText(QStringLiteral("Fecha"));
                  window.tblParams->item(0, 2)->setText(QStringLiteral("gDtDesde"));
                  ASSERT_TRUE(window.btnProbar->isEnabled());
                  window.btnProbar->click();
                  EXPECT_EQ(columns(window), (QStringList{QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")}));
                  window.accept();
              });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    ASSERT_EQ(model().design().serverQueries.size(), 1);
    const ServerQuery &query = model().design().serverQueries[0];
    EXPECT_EQ(query.name, QStringLiteral("QryVelso"));
    // The SQL is stored line by line, and the typed text has two line breaks.
    EXPECT_EQ(query.sql.size(), 3);
    EXPECT_EQ(query.params, (QList<ServerQueryParam>{{QStringLiteral("P_DESDE"), db::ftDate, QStringLiteral("gDtDesde")}}));
    // Query and parameter together form a single undo step.
    EXPECT_EQ(model().undoStack().count(), 1);

    // The band's dataset box offers the new query.
    model().setCurrentBand(0);
    QComboBox *band = designer->panel().cmbBandDataSet;
    const int index = band->findText(QStringLiteral("QryVelso"));
    ASSERT_GE(index, 0);
    band->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to make the panel react.
    emit band->activated(index);
    EXPECT_EQ(model().design().bands[0].dataSet, QStringLiteral("QryVelso"));
    ReportObject contract = model().object({0, 0});
    contract.text = QStringLiteral("[QryVelso.\"NRO_CONT\"]");
    model().setObject({0, 0}, contract);

    EXPECT_EQ(previewTexts(), expected);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

class WritesTyped : public DesignedQueries, public testing::WithParamInterface<const char *> {};

TEST_P(WritesTyped, AreRefusedByTheServerWithItsOwnMessage)
{
    const QString statement = QString::fromUtf8(GetParam());
    QString direct;
    try {
        // Runs the statement directly first, to learn the server's own message for the later
        // comparison.
        rows(statement);
    } catch (const rtl::Exception &error) {
        direct = error.message();
    }
    // An empty message means that no refusal was caught, and the test stops before trying the
    // statement in the designer.
    ASSERT_FALSE(direct.isEmpty()) << "the server ran " << GetParam();

    typeQuery(QStringLiteral("QryBorrar"), statement, [&](ServerQueryDialog &window) {
        window.btnProbar->click();
        EXPECT_TRUE(columns(window).isEmpty());
        window.reject();
    });
    // Exactly one error, with the same text as the direct run: the trial neither rewords it nor
    // reports it twice.
    EXPECT_EQ(shown, QStringList{direct});
    EXPECT_TRUE(model().design().serverQueries.isEmpty());
    // A fresh count against the one taken in SetUp shows that neither the direct run nor the trial
    // removed rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT COD_EMPL FROM NM_VELSO"))->RecordCount(), all->RecordCount());
}

// The second statement puts the DELETE behind a harmless SELECT, so a check of the first word
// alone would miss it.
INSTANTIATE_TEST_SUITE_P(Statements, WritesTyped,
                         testing::Values("DELETE FROM NM_VELSO",
                                         "SELECT COD_EMPL FROM NM_VELSO;\nDELETE FROM NM_VELSO",
                                         "UPDATE NM_VELSO SET NRO_CONT = 'X'"));

} // namespace
