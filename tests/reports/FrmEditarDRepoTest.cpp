// Editing saved dynamic reports with the real window and server: renames stay pending until
// "&Aceptar" applies them after its question, "&Cancelar" drops them after its own, a blank name
// is refused and an apply the server rejects keeps the window open behind its prefix.
#include "reports/DynamicLayout.h"
#include "reports/DynamicReports.h"
#include "reports/FrmEditarDRepo.h"
#include "reports/designer/DesignerModel.h"
#include "reports/designer/ReportDesigner.h"

#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/ModuleSuite.h"
#include "ui/DBEdit.h"
#include "uisupport/ScriptedDialogs.h"

#include <QPushButton>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using reports::TFrmEditarDRepo;

// Handed to the scripted dialogs together with the answer, so the carriage return after the first
// sentence belongs to the text as well.
const QString AcceptQuestion = QStringLiteral(
    "Está Seguro que Desea Cambiar la Información del Reporte Dinámico?.\rLos cambios realizados al diseño serán "
    "irreversibles y solo podrán modificarse mediante la opción de Edición.");
const QString CancelQuestion = QStringLiteral(
    "Ésto realizará la cancelación de todos las actualizaciones realizadas e incluso las modificaciones realizadas "
    "a los diseños se perderán.\rDesea continuar?.");

// Every test gets a program code of its own with two saved reports: number 1, "Planilla", has a
// design and number 2, "Cuadro", an empty one. The window under test edits that list, while
// `saved` reads the server separately and so shows what was really applied.
class EditWindow : public testsupport::ModuleSuite {
protected:
    void SetUp() override
    {
        ModuleSuite::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Counting up first gives PRGEDIT1, PRGEDIT2 and so on, which keeps rows saved by one test
        // out of the list of the next.
        program = QStringLiteral("PRGEDIT%1").arg(++programs);
        saved = std::make_unique<reports::DynamicReports>(connection.get(), program, QStringLiteral("ADMIN"));
        saved->Save(QStringLiteral("Planilla"),
                    reports::engine::designToBytes(reports::DynamicLayout({{QStringLiteral("Nombre"), QStringLiteral("NOM")}})));
        // The empty design is deliberate: the list test needs a report whose design button is
        // disabled.
        saved->Save(QStringLiteral("Cuadro"), QByteArray());
        // Installed before the window exists, so that its questions go to the script from the
        // start.
        ui::Dialogs::setInstance(&dialogs);
        window = std::make_unique<TFrmEditarDRepo>();
        window->Cargar(connection.get(), nullptr, QStringLiteral("Declaraciones"), QStringLiteral("ADMIN"), program, 1);
    }
    void TearDown() override
    {
        // The window goes while the scripted dialogs are still installed; the global pointer is
        // then cleared before the fixture's `dialogs` member dies. An answer left in the queue
        // means an expected question never came, and fails the test.
        window.reset();
        ui::Dialogs::setInstance(nullptr);
        EXPECT_EQ(dialogs.pending(), 0);
    }

    // Types name over the first report's name and leaves the box, as a user does.
    void rename(const QString &name)
    {
        // Selecting all and deleting empties the box first, so the typed name replaces the old one
        // and is not added to it.
        QTest::keyClick(window->EdtNombre, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window->EdtNombre, Qt::Key_Delete);
        QTest::keyClicks(window->EdtNombre, name);
        // The window is never shown and no focus moves here, so the signal a line edit gives on
        // losing focus is sent by hand.
        emit window->EdtNombre->editingFinished();
    }

    // The saved names by number (the server lists them in no set order).
    QStringList names()
    {
        // Read through `saved` and not from the window, so pending renames don't appear.
        auto entries = saved->List();
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
        QStringList list;
        for (const auto &entry : entries) list.append(entry.name);
        return list;
    }

    // Shared by the fixtures derived from this one too, so their tests also draw distinct program
    // codes.
    static inline int programs = 0;
    QString program;
    std::unique_ptr<reports::DynamicReports> saved;
    uisupport::ScriptedDialogs dialogs;
    std::unique_ptr<TFrmEditarDRepo> window;
};

TEST_F(EditWindow, ListsTheProgramsReportsThroughTheReportProvider)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pravel - Declaraciones"));
    EXPECT_EQ(window->size(), QSize(365, 301));
    EXPECT_EQ(window->CdsDRepo->ProviderName(), QStringLiteral("DtsPDRepo"));
    // isHidden() and not isVisible(): a child of a window that was never shown is not visible,
    // even when nothing hid it.
    EXPECT_FALSE(window->BtnDiseno->isHidden());
    ASSERT_EQ(window->GrdReportes->model()->rowCount(), 2);
    EXPECT_EQ(window->GrdReportes->model()->columnCount(), 1);
    EXPECT_EQ(window->GrdReportes->columnWidth(0), 320);
    EXPECT_EQ(window->GrdReportes->model()->index(1, 0).data().toString(), QStringLiteral("Cuadro"));
    EXPECT_EQ(window->EdtNombre->text(), QStringLiteral("Planilla"));
    EXPECT_TRUE(window->BtnDiseno->isEnabled());
    window->CdsDRepo->Next();  // a report with an empty design cannot be designed
    EXPECT_FALSE(window->BtnDiseno->isEnabled());
}

// One way to press a closing button: whether a rename is pending, which button, which answer, and
// what the window and the server must hold afterwards.
struct Closing {
    const char *name;
    bool rename;
    bool accept;      // "&Aceptar", else "&Cancelar"
    int answer;       // to the question, 0 when none may come
    int result;       // the window's result; -1 while it stays open
    bool applied;
};

class EditClosing : public EditWindow, public testing::WithParamInterface<Closing> {};

TEST_P(EditClosing, AsksBeforeApplyingOrDropping)
{
    const Closing &c = GetParam();
    if (c.rename) rename(QStringLiteral("Planilla Mensual"));
    // A question is scripted only where one is due; a row with answer 0 must get through with no
    // prompt at all.
    if (c.answer) dialogs.answer(c.answer, c.accept ? AcceptQuestion : CancelQuestion);
    // A new QDialog already has the result 0, which is also Rejected. Starting from -1 tells a
    // window that was closed from one still open.
    window->setResult(-1);
    (c.accept ? window->BtnAceptar : window->BtnCancelar)->click();
    EXPECT_EQ(window->result(), c.result);
    EXPECT_EQ(dialogs.prompts().size(), c.answer ? 1 : 0);
    EXPECT_EQ(names(), c.applied ? QStringList({QStringLiteral("Planilla Mensual"), QStringLiteral("Cuadro")})
                                 : QStringList({QStringLiteral("Planilla"), QStringLiteral("Cuadro")}));
}

// Only AcceptNo keeps the -1, as the window stays open with its rename still pending, and only
// AcceptYes changes the saved name. The last argument turns each row's name into the test's name,
// so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EditClosing,
    testing::Values(Closing{"AcceptWithoutChanges", false, true, 0, QDialog::Rejected, false},
                    Closing{"AcceptYes", true, true, ui::mrYes, QDialog::Accepted, true},
                    Closing{"AcceptNo", true, true, ui::mrNo, -1, false},
                    Closing{"CancelWithoutChanges", false, false, 0, QDialog::Rejected, false},
                    Closing{"CancelYes", true, false, ui::mrYes, QDialog::Rejected, false},
                    Closing{"CancelNo", true, false, ui::mrNo, QDialog::Rejected, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditWindow, AppliedRenameIsStampedAsModified)
{
    rename(QStringLiteral("Planilla Mensual"));
    dialogs.answer(ui::mrYes, AcceptQuestion);
    window->Aceptar();
    data::SClientDataSet rows;
    rows.setRemoteServer(connection.get());
    rows.setProviderName(QStringLiteral("DtsPTemporal"));
    // Reads the table row itself to reach the ACT_ columns; the program code and number 1 select
    // the renamed report.
    rows.setCommandText(QStringLiteral("SELECT * FROM GN_DREPO WHERE FOR_DREP = '%1' AND RMT_DREP = 1").arg(program));
    rows.Open();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("NOM_DREP"))->AsString(), QStringLiteral("Planilla Mensual"));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("ACT_ESTA"))->AsString(), QStringLiteral("M"));
    // Trimmed so that blanks padding the value don't matter.
    EXPECT_EQ(rows.FieldByName(QStringLiteral("ACT_USUA"))->AsString().trimmed(), QStringLiteral("ADMIN"));
    EXPECT_FALSE(rows.FieldByName(QStringLiteral("ACT_HORA"))->IsNull());
}

// The designer opens on the current report's design; what it saves waits with the renames.
TEST_F(EditWindow, DesignSavedInTheDesignerIsAppliedWithTheRest)
{
    const reports::engine::Design before = reports::engine::designFromBytes(*saved->Design(1));
    // Opens the designer on the current report, moves object 1 of band 0 by 20 to the right, and
    // saves only when asked.
    const auto designAndMove = [this](bool save) {
        // Queued before the click, because the click doesn't return until the modal designer has
        // been closed by this callback.
        dialogs.onModal([save](QDialog &dialog) {
            auto &designer = static_cast<reports::ReportDesigner &>(dialog);
            designer.model().moveObjects({{0, 1}}, 20, 0);
            if (save) designer.Save();
            // Both runs close with Accepted, so the difference in ChangeCount below comes from
            // Save() alone and not from the dialog's result.
            designer.done(QDialog::Accepted);
        });
        window->BtnDiseno->click();
    };
    designAndMove(false);
    EXPECT_EQ(window->CdsDRepo->ChangeCount(), 0);
    designAndMove(true);
    EXPECT_EQ(window->CdsDRepo->ChangeCount(), 1);
    EXPECT_EQ(*saved->Design(1), reports::engine::designToBytes(before));  // pending until accepted
    dialogs.answer(ui::mrYes, AcceptQuestion);
    window->BtnAceptar->click();
    const reports::engine::Design after = reports::engine::designFromBytes(*saved->Design(1));
    // Both runs moved the object, yet the shift is 20 and not 40: the unsaved first move was
    // dropped and the second began from the stored design.
    EXPECT_EQ(after.bands[0].objects[1].rect.left, before.bands[0].objects[1].rect.left + 20);
}

class BlankName : public EditWindow, public testing::WithParamInterface<const char *> {};

TEST_P(BlankName, IsRefused)
{
    window->CdsDRepo->Edit();
    window->CdsDRepo->FieldByName(QStringLiteral("NOM_DREP"))->setAsString(QString::fromUtf8(GetParam()));
    // FAIL() records the failure and returns without throwing an rtl::Exception, so the handler
    // below can't mistake it for the refusal.
    try {
        window->CdsDRepo->Post();
        FAIL() << "posted a blank name";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nuevo Nombre del Reporte Inválido."));
    }
    // The refused Post leaves the edit unfinished; Cancel drops it, and no change may remain for a
    // later apply.
    window->CdsDRepo->Cancel();
    EXPECT_EQ(window->CdsDRepo->ChangeCount(), 0);
}

// Nothing, spaces, and a tab with a space: white space of either kind counts as blank.
INSTANTIATE_TEST_SUITE_P(Names, BlankName, testing::Values("", "   ", "\t "));

TEST_F(EditWindow, RejectedApplyKeepsTheWindowOpenBehindItsPrefix)
{
    rename(QStringLiteral("Planilla Mensual"));
    // Deleted behind the window's back, so its dataset still holds the row and the pending rename
    // has nothing left to update.
    saved->Delete(1);  // someone else deletes the report meanwhile
    dialogs.answer(ui::mrYes, AcceptQuestion);
    window->setResult(-1);
    try {
        window->Aceptar();
        FAIL() << "the apply of a deleted report succeeded";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error durante la edición de reportes dinámicos: ")))
            << e.message().toStdString();
    }
    // Still -1: the exception left Aceptar() before the window was given a result. The server list
    // below also shows that the failed apply did not bring the deleted row back.
    EXPECT_EQ(window->result(), -1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Cuadro")});
}

} // namespace
