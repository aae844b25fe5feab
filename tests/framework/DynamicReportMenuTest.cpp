// "&Reportes" under "Herramientas" on a window over the demo declarations, with the real server:
// the fixed entries, the saved reports listed from the first query on, a saved report opened by
// the number of its caption over the window's rows (read back from its PDF), and the list rebuilt
// after a report was created.
#include "framework_master/MasterWindowSuite.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsListCodigo.h"
#include "data/SClientDataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "framework/ChartMenu.h"
#include "framework/DynamicReportMenu.h"
#include "framework/FrmFormaMaestro.h"
#include "qbe/KSDBQbe.h"
#include "reports/DynamicLayout.h"
#include "reports/FrmEditarDRepo.h"
#include "reports/FrmEliminarDRepo.h"
#include "reports/FrmUDRepor.h"
#include "reports/PreviewWindow.h"
#include "reports/engine/PainterRenderer.h"
#include "rtl/Format.h"
#include "ui/SpeedButton.h"

#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using framework::TfrmFormaMaestro;
using testsupport::TestServer;
using uisupport::dialogs;

// Gives each test a fresh window, an open query over the declarations and a program name of its
// own.
class ReportMenu : public MasterWindowSuite {
protected:
    void SetUp() override
    {
        WindowSuite::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the window is built.
        if (IsSkipped()) return;
        // The counter gives KNMMENU1, KNMMENU2 and so on. Reports carry the program's name, so one
        // test's reports don't show up in another's menu.
        hostSession(QString::fromLatin1(TestServer::Admin), QStringLiteral("1DSSSSSSSSS"), QStringLiteral("KNMMENU%1").arg(++programs));
        window = std::make_unique<TfrmFormaMaestro>();
        query = declaraciones(*window);
        window->TituloForma = QStringLiteral("Declaraciones Juradas");
        ASSERT_TRUE(window->FormCreate());
        // The statement is replaced while the query is closed. Its ORDER BY gives the rows a fixed
        // order, which the record numbers used later rely on.
        query->Close();
        query->setCommandText(QStringLiteral("SELECT * FROM NM_VELSO ORDER BY COD_EMPL, NRO_CONT"));
        query->Open();
        // Clears what the window's creation may have left in the scripted dialogs, so each test
        // starts with its own script.
        dialogs().reset();
    }

    // The first click of the query button lists the saved reports (the query itself is cancelled).
    void firstQuery()
    {
        // The handler must be in place before the click, because the modal dialog runs inside
        // Click().
        dialogs().onModal([](QDialog &dialog) { dialog.reject(); });
        window->DBQbe1->Click();
    }

    QMenu &menu() { return *window->ReportesDinamicos->Menu(); }

    QStringList entries()
    {
        QStringList texts;
        // Separators have no useful text, so they are shown as "-" and the menu's layout can be
        // compared as a plain list.
        for (QAction *action : menu().actions()) texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    // A saved report of the program with that number and name, listing two declaration columns.
    void saveReport(int number, const QString &name)
    {
        data::SClientDataSet reports;
        reports.setRemoteServer(window->DCOMCnction);
        reports.setProviderName(QStringLiteral("DtsPDRepo"));
        // The condition matches no row: the dataset opens empty but with its columns, ready for
        // Append.
        reports.setCommandText(QStringLiteral("SELECT * FROM GN_DREPO WHERE 1 = 0"));
        reports.Open();
        reports.Append();
        const auto set = [&](const char *field, const rtl::Variant &value) {
            reports.FieldByName(QString::fromLatin1(field))->setValue(value);
        };
        set("ACT_USUA", QString::fromLatin1(TestServer::Admin));
        set("ACT_HORA", window->DCOMCnction->AppServer().Call(QStringLiteral("BuscarFechaServidor")));
        set("ACT_ESTA", QStringLiteral("A"));
        set("FOR_DREP", rtl::Session().gStNomProg);
        set("RMT_DREP", qint64(number));
        set("NOM_DREP", name);
        set("RUT_DREP", QStringLiteral("PLANTILLA DINAMICA FASTREPORTS"));
        set("REP_PLAN", reports::engine::designToBytes(reports::DynamicLayout(
                            {{QStringLiteral("Empleado"), QStringLiteral("COD_EMPL")},
                             {QStringLiteral("Contrato"), QStringLiteral("NRO_CONT")}})));
        reports.Post();
    }

    static QString pdfText(const QString &file)
    {
        QProcess process;
        // The final "-" sends the text to standard output. Runs of blanks are then reduced to one,
        // so headings set far apart still read "Empleado Contrato".
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    // Static, because the fixture is built again for each test and an ordinary member would
    // restart at 0.
    static inline int programs = 0;
    // Declared before the query, so the query is destroyed first and the window it was made for
    // outlives it.
    std::unique_ptr<TfrmFormaMaestro> window;
    std::unique_ptr<data::SClientDataSet> query;
};

// The order counts: tests trigger these entries by index, 0 to insert, 1 to delete and 2 to edit.
const QStringList Fixed{QStringLiteral("&Insertar"), QStringLiteral("&Eliminar"), QStringLiteral("E&ditar")};

TEST_F(ReportMenu, WithoutSavedReportsHoldsOnlyTheFixedEntries)
{
    QList<QAction *> herramientas = window->Herramientas1->actions();
    const qsizetype reportes = herramientas.indexOf(menu().menuAction());
    ASSERT_GE(reportes, 0);
    // value() gives null past the end of the list, so a missing neighbour fails the comparison
    // instead of crashing.
    EXPECT_EQ(herramientas.value(reportes + 1), window->Graficas->Menu()->menuAction());
    EXPECT_EQ(menu().title(), QStringLiteral("&Reportes"));
    EXPECT_EQ(window->SpdBttnReportes->toolTip(), QStringLiteral("Reportes Dinámicos"));
    EXPECT_EQ(entries(), Fixed);
    firstQuery();
    // With nothing saved, the query adds no separator either.
    EXPECT_EQ(entries(), Fixed);
}

TEST_F(ReportMenu, SavedReportIsListedFromTheFirstQueryAndOpensByItsNumber)
{
    saveReport(12, QStringLiteral("Planilla"));
    saveReport(3, QStringLiteral("Otro"));
    EXPECT_EQ(entries(), Fixed);  // not read at start-up
    firstQuery();
    QStringList expected = Fixed;
    expected << QStringLiteral("-");
    // Skips the three fixed entries and the separator. The order of the saved ones is left open,
    // so each is looked up by its text.
    const QStringList listed = entries().mid(4);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed.contains(QStringLiteral("&12 Planilla")) && listed.contains(QStringLiteral("&3 Otro")))
        << listed.join(u'|').toStdString();
    EXPECT_EQ(entries().mid(0, 4), expected);

    ASSERT_GE(query->RecordCount(), 2);
    // Starts away from the first row, so the checks can tell that the report goes back to row 1
    // and that the window's row 2 is restored afterwards.
    query->setRecNo(2);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("planilla.pdf"));
    int firstRowSeen = 0;
    // Runs while the preview is open, the only time its report can be written to the PDF. The cast
    // relies on the preview being the dialog that opens.
    dialogs().onModal([&](QDialog &dialog) {
        firstRowSeen = query->RecNo();
        reports::engine::writePdf(static_cast<reports::PreviewWindow &>(dialog).report(), file);
    });
    for (QAction *action : menu().actions())
        if (action->text() == QStringLiteral("&12 Planilla")) action->trigger();
    EXPECT_EQ(firstRowSeen, 1);
    EXPECT_EQ(query->RecNo(), 2);
    // The report must also leave the query's controls switched on again, or the window would stop
    // following its rows.
    EXPECT_FALSE(query->ControlsDisabled());
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Reporte Dinámico Declaraciones Juradas"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Empleado Contrato")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fecha: ") + rtl::DateToStr(rtl::DateTime::today()))) << text.toStdString();
    // Record numbers start at 1, hence the inclusive end. Each contract number must appear in the
    // PDF, so a report that skips a row fails.
    for (int row = 1; row <= query->RecordCount(); ++row) {
        query->setRecNo(row);
        EXPECT_TRUE(text.contains(query->FieldByName(QStringLiteral("NRO_CONT"))->AsString().trimmed()))
            << "row " << row;
    }
}

TEST_F(ReportMenu, CreatingAReportListsIt)
{
    firstQuery();
    dialogs().onModal([](QDialog &dialog) {
        auto &frm = static_cast<reports::TFrmUDRepor &>(dialog);
        // The next line takes the first item, which would be null in an empty list.
        ASSERT_GT(frm.LstDisponibles->count(), 0);
        frm.LstDisponibles->item(0)->setSelected(true);
        frm.BtnAgregar->click();
        frm.BtnGenerar->click();
        // The answer is queued before the click, since the question is asked while the click is
        // being handled.
        dialogs().answer(ui::mrYes, QStringLiteral("Desea Guardar Este Diseño de Reporte?"));
        frm.BtnGuardar->click();
        frm.BtnSalir->click();
    });
    menu().actions()[0]->trigger();
    QStringList expected = Fixed;
    // The program has no reports yet, so the new one gets number 1, in its caption as well as in
    // its default name.
    expected << QStringLiteral("-") << QStringLiteral("&1 Reporte Dinámico 1");
    EXPECT_EQ(entries(), expected);
}

TEST_F(ReportMenu, DeletingAndRenamingRebuildTheList)
{
    saveReport(12, QStringLiteral("Planilla"));
    saveReport(13, QStringLiteral("Cuadro"));
    firstQuery();
    // Three fixed entries, one separator and two reports make six.
    ASSERT_EQ(entries().size(), 6);
    dialogs().onModal([](QDialog &dialog) {
        auto &frm = static_cast<reports::TFrmEditarDRepo &>(dialog);
        // Moves to report 13 before editing. Without it, the new name would go to whichever row is
        // current.
        frm.CdsDRepo->Locate(QStringLiteral("RMT_DREP"), qint64(13), {});
        frm.CdsDRepo->Edit();
        frm.CdsDRepo->FieldByName(QStringLiteral("NOM_DREP"))->setAsString(QStringLiteral("Resumen"));
        dialogs().answer(ui::mrYes);
        frm.BtnAceptar->click();
    });
    menu().actions()[2]->trigger();
    EXPECT_TRUE(entries().contains(QStringLiteral("&13 Resumen"))) << entries().join(u'|').toStdString();
    dialogs().onModal([](QDialog &dialog) {
        auto &frm = static_cast<reports::TFrmEliminarDRepo &>(dialog);
        // Selects both reports, so one confirmation covers them.
        frm.GrdReportes->selectAll();
        dialogs().answer(ui::mrYes, QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"));
        frm.BtnAceptar->click();
        // Deleting leaves the window open, so it has to be closed before trigger() can return.
        frm.BtnCancelar->click();
    });
    menu().actions()[1]->trigger();
    // The separator must go along with the last saved report.
    EXPECT_EQ(entries(), Fixed);
}

TEST_F(ReportMenu, FollowsItsButtonWhenRebuilt)
{
    window->SpdBttnReportes->setEnabled(false);
    // The menu takes over the button's state during a rebuild, so the test rebuilds after each
    // change to the button.
    window->ReportesDinamicos->rebuild();
    EXPECT_FALSE(menu().menuAction()->isEnabled());
    window->SpdBttnReportes->setEnabled(true);
    window->ReportesDinamicos->rebuild();
    EXPECT_TRUE(menu().menuAction()->isEnabled());
}

} // namespace
