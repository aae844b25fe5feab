// The module as the host drives it, against the real application server and its demo data: the
// load call opens the declarations window, and a user inserts, edits and deletes declarations.
#include "declarations/DeadlineKinds.h"
#include "declarations/DtmNmVelso.h"
#include "declarations/FrmNmVelso.h"
#include "declarations/DeadlineSummaryWindow.h"

#include "controls/KInfoAyuda.h"
#include "controls/KsFecha.h"
#include "controls/KsCmbCodigo.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/Field.h"
#include "host/Exports.h"
#include "host/Module.h"
#include "lookup/Captura.h"
#include "lookup/KPField.h"
#include "qbe/KQBE.h"
#include "qbe/KSDBQbe.h"
#include "qbe/SavedQueries.h"
#include "reports/PreviewWindow.h"
#include "reports/Report.h"
#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"
#include "rtl/Utf16.h"
#include "framework_export/ExportFiles.h"
#include "server/ServerCommand.h"
#include "support/TestServer.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "uisupport/ScriptedDialogs.h"
#include "uisupport/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

using declarations::TFrmNmVelso;
using testsupport::TestServer;
using uisupport::dialogs;

constexpr double kJose = 30678912; // company 1, active contract C1-003, post ANA020, no declaration yet

// Fixture for the tests that use the whole module. One server and its database serve all the tests
// of a suite, while the module is loaded by each test and unloaded after it. Rows that a test
// writes therefore remain for the tests after it, which is why several tests compare counts before
// and after, cancel their edits or delete what they saved.
class DeclarationWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the server object exists, so that settings are looked up in the temporary
        // folder from the start and the files of the person running the tests stay untouched.
        qputenv("PRAVEL_ROOT", root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
        server = new TestServer;
    }
    // The derived fixtures share this static pointer. Clearing it lets the next suite start from
    // its own server.
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }
    // googletest runs this after a skipped or failed SetUp too, so the unload call must also cope
    // with no module loaded. A test that unloads and loads again by itself ends here with its
    // latest module.
    void TearDown() override { KOpUnLoadDll(); }

    // The load call as the host makes it, with the rights text the host keeps for the user.
    TFrmNmVelso *load(const char *user = TestServer::Admin, const QString &rights = QStringLiteral("1DSSSSSSSSS"))
    {
        const QString session = server->login(QString::fromLatin1(user)).session;
        const QString password = TestServer::demoPassword();
        const QString userCode = QString::fromLatin1(user);
        const QString address = server->address();
        const std::intptr_t handle = KOpLoadDllW(0, u"DCOM", rtl::Utf16(session), rtl::Utf16(address), rtl::Utf16(userCode),
                                                 rtl::Utf16(password), rtl::Utf16(rights), u"", u"22.0.1;22/12/2026");
        // EXPECT rather than ASSERT, since an ASSERT needs a function returning void. The module's
        // own error text is added to the failure message.
        EXPECT_NE(handle, 0) << QString::fromUtf16(PravelLastErrorW()).toStdString();
        auto *window = qobject_cast<TFrmNmVelso *>(host::Module::instance().moduleWindow());
        if (window) {
            // One size for all runs keeps the screenshots and the geometry checks comparable.
            window->resize(1200, 700);
            window->show();
        }
        return window;
    }

    // Every declaration of the current company, as the query button lists them.
    static void listAll(TFrmNmVelso &w) { w.DBQbe1->Kquery(QString()); }

    // The declarations listed and the record panel shown in the active window, ready for keys.
    static bool showRecordPanel(TFrmNmVelso &w)
    {
        listAll(w);
        w.SpeedButton1Click();
        // Simulated keys and focus changes need an active window, and activation arrives later as
        // an event, hence the wait. The caller asserts on the result, so a desktop that refuses
        // activation is reported before any key is sent.
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    // Rows the server holds now, read on a session of its own.
    static QList<rtl::VariantList> serverRows(const QString &sql)
    {
        return server->login().client->open(QStringLiteral("DtsPTemporal"), sql).rows;
    }
    // Counts the audit entries of one kind for the declarations table. The log grows through the
    // suite, so the number only means something against a count taken earlier in the same test.
    static int logRows(const char *kind)
    {
        return int(serverRows(QStringLiteral("SELECT LOG_TIPO FROM GN_LOGBO WHERE LOG_TIPO = '%1' AND LOG_TABL = 'NM_VELSO'")
                                  .arg(QLatin1String(kind)))
                       .size());
    }

    // Starts Jose's declaration through the employee lookup, without its occasion.
    static void startJose(TFrmNmVelso &w, const QString &takenOn)
    {
        db::DataSet &velso = *w.MainDataSet();
        velso.Insert();
        // Queued before the button is clicked: the lookup is modal, and the click returns once it
        // has closed.
        dialogs().onModal([](QDialog &window) {
            auto &captura = static_cast<lookup::TCaptura &>(window);
            EXPECT_EQ(captura.windowTitle(), " Lista de Empleados ");
            // The company's contracts not marked inactive, under the window's titles.
            EXPECT_EQ(captura.CdsTmp->RecordCount(), 4);
            EXPECT_EQ(captura.CdsTmp->Fields()[0]->DisplayLabel(), "Identificación");
            // Positions the lookup on the employee, since the accept button takes the current
            // record. A failed ASSERT leaves the handler only, not the test.
            ASSERT_TRUE(captura.CdsTmp->Locate(QStringLiteral("COD_EMPL"), kJose));
            captura.BitBtnAceptar->click();
        });
        w.KPFieldCodEmpl->click();
        // Written last, when the employee and contract are known; the deadlines are worked out
        // from this date.
        velso.FieldByName(QStringLiteral("FEC_ACAR"))->setAsString(takenOn);
    }

    // Inserts Jose's declaration through the employee lookup.
    static void insertJose(TFrmNmVelso &w, const QString &takenOn)
    {
        startJose(w, takenOn);
        // The occasion is the value startJose leaves out and without which the server refuses the
        // row, so it must be chosen before Post.
        w.DBRdgOpoEntr->findChildren<QRadioButton *>().at(0)->click();
        w.MainDataSet()->Post();
    }

    // The post button on a row the server refuses for its missing occasion.
    static void postRejected(TFrmNmVelso &w)
    {
        // Posts through the navigator, as a user does, so that the refusal ends in an error window
        // that can be examined. The window must name the column OPO_ENTR, and it is closed here so
        // that later checks for no error windows start clean.
        w.KNvgdrFrm->BtnClick(controls::nbPost);
        const QList<QWidget *> errors = errorWindows();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0]->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text().contains(QStringLiteral("OPO_ENTR")));
        closeErrorWindows();
    }

    // The error windows open now; closing them all leaves the next test a clean screen.
    static QList<QWidget *> errorWindows()
    {
        QList<QWidget *> open;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("FrmGnMostrarError") && top->isVisible()) open << top;
        return open;
    }
    static void closeErrorWindows()
    {
        // errorWindows returns its own list, so closing a window does not disturb the loop. The
        // events are processed afterwards to let focus and deletion settle.
        for (QWidget *window : errorWindows()) window->close();
        QApplication::processEvents();
    }

    // Lives until the program ends and is shared by all the suites here, so colours and saved
    // queries written by one test would be found by the next unless they are removed.
    static inline QTemporaryDir root;
    static inline TestServer *server = nullptr;
};

TEST_F(DeclarationWindow, OpensOnTheDemoCompany)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Información de Declaraciones Juradas");
    EXPECT_EQ(rtl::Session().gStNomProg, "KNmVelso");
    EXPECT_EQ(w->cmbEmpresa->Codigos().value(w->cmbEmpresa->currentIndex()), "1");
    // The current company is kept in the application's Tag as well as in the combo box, and both
    // have to agree.
    EXPECT_EQ(rtl::Application::instance().Tag, 1);
    EXPECT_FALSE(w->KPFieldCodEmpl->isEnabled());
    // The report is offered from the toolbar and the "&Archivo" menu.
    for (QAction *item : {w->Imprimir1, w->PresentacionPreliminar1, w->PrepararPagina1}) EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(w->MMnFrm->findChild<QMenu *>(QStringLiteral("Archivo1"))->menuAction()->isVisible());
    for (QWidget *button : {w->spbReporte, w->spbPreview}) EXPECT_TRUE(button->isVisible() && button->isEnabled());
    // The related programs the user may open link the contract and employee labels.
    EXPECT_EQ(w->KInfoAyuda->FListaObjetosControls().size(), 2);
    EXPECT_EQ(w->DtmNmVelso()->QryGnEmpre2->FieldByName(QStringLiteral("INI_EMPR"))->AsString(), "MINANDINA");

    listAll(*w);
    EXPECT_EQ(w->MainDataSet()->RecordCount(), 2);
    const db::DataSetModel &grid = *w->DBGFrm->dataSetModel();
    ASSERT_EQ(grid.columnCount(), 19);
    EXPECT_EQ(grid.fieldAt(2)->FieldName(), "DtfNmbEmpl");
    // The deadline statuses stand beside their dates, counted by the server; neither demo
    // declaration has been fulfilled, their limits are long past.
    EXPECT_EQ(grid.headerData(12, Qt::Horizontal).toString(), QString::fromUtf8("Situación DDJJ"));
    EXPECT_EQ(grid.headerData(16, Qt::Horizontal).toString(), QString::fromUtf8("Situación RRHH"));
    // Only the start is compared: the rest of the text depends on how long ago the limit passed
    // and so on the day of the run.
    EXPECT_TRUE(grid.index(0, 12).data().toString().startsWith(QStringLiteral("Vencido ("))) << grid.index(0, 12).data().toString().toStdString();
    EXPECT_EQ(grid.index(0, 16).data().toString(), QStringLiteral("Sin plazo"));
    EXPECT_TRUE(grid.columnReadOnly(12));
    // Asks the grid's marker callback for the colour of a cell in the first row. An invalid colour
    // means the cell gets no mark, as for a status without a limit or a column that holds no
    // status.
    const auto marker = [&](int column) {
        return w->DBGFrm->OnCellMarker(*grid.fieldAt(column), grid.index(0, column).data().toString());
    };
    EXPECT_EQ(marker(12).red() > marker(12).green(), true); // overdue: red
    EXPECT_FALSE(marker(16).isValid());                     // no limit: no mark
    EXPECT_FALSE(marker(2).isValid());
    EXPECT_EQ(grid.index(0, 2).data().toString(), "Carlos Alberto");
    EXPECT_TRUE(grid.columnReadOnly(1));  // NRO_CONT
    // Column 0 depends on the state of the data: closed here, open during an insert, and closed
    // again while an existing row is edited.
    EXPECT_TRUE(grid.columnReadOnly(0));  // COD_EMPL while browsing
    EXPECT_FALSE(grid.columnReadOnly(6)); // OPO_ENTR

    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-window")).isEmpty());
    // Brings the second status column into view, which the first screenshot may not reach at this
    // width.
    w->DBGFrm->scrollTo(w->DBGFrm->model()->index(0, 16));
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-window-deadlines")).isEmpty());
    w->SpeedButton1Click();
    EXPECT_TRUE(w->ScBFrm->isVisible());
    EXPECT_EQ(w->DBEdtNroCont->text(), "C1-001");
    EXPECT_EQ(w->DBRdgOpoEntr->ItemIndex(), 0);
    // The record panel shows the same statuses, read only.
    auto *status = w->findChild<ui::DBEdit *>(QStringLiteral("DBEdtSitDdjj"));
    ASSERT_NE(status, nullptr);
    // Compared with the grid's own cell rather than with a literal, as the text changes with the
    // day.
    EXPECT_EQ(status->text(), grid.index(0, 12).data().toString());
    EXPECT_EQ(w->findChild<ui::DBEdit *>(QStringLiteral("DBEdtSitRrhh"))->text(), QStringLiteral("Sin plazo"));
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-record-panel")).isEmpty());

    // Another company: the report header and the country follow it.
    w->cmbEmpresa->setCurrentIndex(int(w->cmbEmpresa->Codigos().indexOf(QStringLiteral("2"))));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to make the window follow the new company.
    emit w->cmbEmpresa->activated(w->cmbEmpresa->currentIndex());
    EXPECT_EQ(rtl::Application::instance().Tag, 2);
    EXPECT_EQ(w->DtmNmVelso()->QryGnEmpre2->FieldByName(QStringLiteral("INI_EMPR"))->AsString(), "SERPAC");
    EXPECT_EQ(w->DtmNmVelso()->QryGnEmpre->FieldByName(QStringLiteral("PAI_EMPR"))->AsInteger(), 1);
    EXPECT_EQ(w->DtmNmVelso()->programCode(), "KNmVelso");
    EXPECT_EQ(w->KInfoAyuda->FListaObjetosControls().size(), 2);
}

TEST_F(DeclarationWindow, OpensWithTheKeyboardOnTheRows)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->DBGFrm);
}

TEST_F(DeclarationWindow, InsertThroughTheLookupFillsDeadlinesAndStamps)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    // Opens an insert just to see the employee field, its lookup button and its grid column become
    // editable, then cancels it so that insertJose starts from a clean state.
    velso.Insert();
    EXPECT_TRUE(w->KPFieldCodEmpl->isEnabled());
    EXPECT_FALSE(w->DBEdtCodEmpl->isReadOnly());
    EXPECT_FALSE(w->DBGFrm->dataSetModel()->columnReadOnly(0));
    velso.Cancel();

    insertJose(*w, QStringLiteral("03/03/2025"));
    EXPECT_EQ(velso.FieldByName(QStringLiteral("NRO_CONT"))->AsString(), "C1-003");
    EXPECT_EQ(velso.FieldByName(QStringLiteral("COD_CARG"))->AsString(), "ANA020");
    EXPECT_EQ(velso.FieldByName(QStringLiteral("DtfNmbCarg"))->AsString(), "Analista de Planillas");
    // The window opens on the first working day after the post was taken, and closes 14 later.
    EXPECT_EQ(velso.FieldByName(QStringLiteral("FIN_PDJJ"))->AsString(), "04/03/2025");
    // Worked through: 03/03/2025 is a Monday, so the period begins on Tuesday the 4th. Fourteen
    // working days later, counting three to Friday the 7th, five more to the 14th and five more to
    // the 21st, is Monday the 24th.
    EXPECT_EQ(velso.FieldByName(QStringLiteral("FLI_PDJJ"))->AsString(), "24/03/2025");

    const auto rows = serverRows(QStringLiteral("SELECT ACT_USUA, ACT_ESTA, ACT_HORA, COD_EMPR, FLI_PDJJ FROM NM_VELSO "
                                                "WHERE COD_EMPL = 30678912"));
    // Jose starts without a declaration, so exactly one row is expected. A test that leaves a row
    // of his in the shared database has to run after this one.
    ASSERT_EQ(rows.size(), 1);
    // The test itself writes neither the user, the record state, the time nor the company: these
    // stamps are filled in on the way to the server.
    EXPECT_EQ(rows[0][0].toString(), "ADMIN");
    EXPECT_EQ(rows[0][1].toString(), "A");
    EXPECT_FALSE(rows[0][2].isNull());
    EXPECT_EQ(rows[0][3].toInt(), 1);
    // Once the row is stored its employee can no longer be chosen.
    EXPECT_FALSE(w->KPFieldCodEmpl->isEnabled());
}

TEST_F(DeclarationWindow, EditingKeepsTheEmployeeAndWritesTheAuditRow)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    // Taken before the edit, so the check afterwards shows that saving adds exactly one audit
    // entry.
    const int before = logRows("E");
    velso.First();
    velso.Edit();
    // The employee is settled when a declaration is created. On a stored row the edit box, the
    // lookup button and the grid column all stay closed, even in edit mode.
    EXPECT_TRUE(w->DBEdtCodEmpl->isReadOnly());
    EXPECT_FALSE(w->KPFieldCodEmpl->isEnabled());
    EXPECT_TRUE(w->DBGFrm->dataSetModel()->columnReadOnly(0));
    // The lookup does nothing outside an insert, even when called directly.
    w->KPFieldCodEmplClick();
    // A click on a radio group writes while editing.
    w->DBRdgEstDDJJ->findChildren<QRadioButton *>().at(2)->click();
    EXPECT_EQ(velso.FieldByName(QStringLiteral("EST_DDJJ"))->AsString(), "E");
    velso.Post();
    EXPECT_EQ(logRows("E"), before + 1);
    const auto rows = serverRows(QStringLiteral("SELECT EST_DDJJ, ACT_ESTA FROM NM_VELSO WHERE NRO_CONT = 'C1-001'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "E");
    // An edited row is stamped M, whereas a newly inserted one carries A.
    EXPECT_EQ(rows[0][1].toString(), "M");
}

TEST_F(DeclarationWindow, RadioClickWhileBrowsingWritesNothing)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    // This declaration has the occasion P, so a click on the third button, which stands for C,
    // would show as a change.
    ASSERT_TRUE(velso.Locate(QStringLiteral("NRO_CONT"), QStringLiteral("C1-002")));
    db::Field &occasion = *velso.FieldByName(QStringLiteral("OPO_ENTR"));
    QRadioButton *cese = w->DBRdgOpoEntr->findChildren<QRadioButton *>().at(2);
    w->SpeedButton1Click();
    // A real mouse event, aimed 8 pixels from the left edge where the round indicator is. The
    // middle of a wide radio button can lie outside the area that reacts to clicks.
    QTest::mouseClick(cese, Qt::LeftButton, {}, QPoint(8, cese->height() / 2));
    EXPECT_EQ(velso.State(), db::dsBrowse);
    EXPECT_EQ(occasion.AsString(), "P");
    // The button must not stay checked either, or the panel would show an occasion that the record
    // does not have.
    EXPECT_FALSE(cese->isChecked());

    // The same click on a row being edited writes the item's value.
    velso.Edit();
    QTest::mouseClick(cese, Qt::LeftButton, {}, QPoint(8, cese->height() / 2));
    EXPECT_EQ(occasion.AsString(), "C");
    // Cancelling brings P back, which shows that the click changed the pending edit and not the
    // stored row.
    velso.Cancel();
    EXPECT_EQ(occasion.AsString(), "P");
}

TEST_F(DeclarationWindow, DeletingAsksAndWritesTheAuditRow)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    // The test deletes a declaration of its own, so the demo rows that other tests count on are
    // kept.
    insertJose(*w, QStringLiteral("02/06/2025"));
    const int before = logRows("D");
    ASSERT_TRUE(velso.Locate(QStringLiteral("FEC_ACAR"), rtl::Variant(rtl::DateTime::encode(2025, 6, 2))));
    // The refusal comes first: the log count has to stay the same and the row has to remain, so
    // that the second attempt finds it and adds exactly one entry.
    dialogs().answer(ui::mrNo, QStringLiteral("Eliminar Registro ?"));
    w->KNvgdrFrm->BtnClick(controls::nbDelete);
    EXPECT_EQ(logRows("D"), before);
    dialogs().answer(ui::mrYes, QStringLiteral("Eliminar Registro ?"));
    w->KNvgdrFrm->BtnClick(controls::nbDelete);
    EXPECT_EQ(logRows("D"), before + 1);
    EXPECT_TRUE(serverRows(QStringLiteral("SELECT COD_EMPL FROM NM_VELSO WHERE FEC_ACAR = '02/06/2025'")).isEmpty());
}

TEST_F(DeclarationWindow, AuditorSeesTheStampsAndCannotInsert)
{
    TFrmNmVelso *w = load(TestServer::Auditor, QStringLiteral("1ANNNSSNNNN"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isAuditor());
    listAll(*w);
    EXPECT_FALSE(w->KNvgdrFrm->VisibleButtons().contains(controls::nbInsert));
    // The stamps of each row follow the window's own columns.
    const db::DataSetModel &grid = *w->DBGFrm->dataSetModel();
    // The 19 columns that other users see plus three stamps, which take the positions 19 to 21.
    ASSERT_EQ(grid.columnCount(), 22);
    EXPECT_EQ(grid.fieldAt(19)->FieldName().toUpper(), "ACT_USUA");
    const QStringList titles{grid.headerData(19, Qt::Horizontal).toString(), grid.headerData(20, Qt::Horizontal).toString(),
                             grid.headerData(21, Qt::Horizontal).toString()};
    EXPECT_EQ(titles, (QStringList{"Usuario", "Fecha/Hora", "Estado Registro"}));
    // The audit date filter opens in the toolbar, with its two dates named, clear of the menu bar.
    w->SpFiltroFechaClick();
    // The panel has just been opened, and its position is final only after the layout events have
    // been handled.
    QApplication::processEvents();
    // mapTo turns the panel's corner into window coordinates, so it can be compared with the
    // geometry of the menu bar.
    const QRect panel(w->PnlFecFilt->mapTo(w, QPoint(0, 0)), w->PnlFecFilt->size());
    EXPECT_FALSE(panel.intersects(w->MMnFrm->geometry()));
    QStringList captions;
    for (const QLabel *label : w->PnlFecFilt->findChildren<QLabel *>()) captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Desde", "Hasta"}));
    QApplication::processEvents();
    // Scrolls to the far right so that the stamp columns appear in the picture.
    w->DBGFrm->horizontalScrollBar()->setValue(w->DBGFrm->horizontalScrollBar()->maximum());
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-window-auditor")).isEmpty());
}

// The error window takes the focus from the field: that is no new attempt to leave it.
TEST_F(DeclarationWindow, InvalidDateShowsOneErrorAndKeepsTheText)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showRecordPanel(*w));
    db::DataSet &velso = *w->MainDataSet();
    velso.First();
    ui::DBEdit *edit = w->EditFecha(QStringLiteral("FEC_ACAR"));
    edit->setFocus();
    edit->selectAll();
    // The hyphens make this an invalid date: the accepted forms are slashes or eight digits alone.
    QTest::keyClicks(edit, QStringLiteral("15-03-2024"));
    // Posts while the edit still has the focus, so the rejected text is met by the post and by the
    // loss of focus to the error window. Just one error may result from the two.
    w->KNvgdrFrm->BtnClick(controls::nbPost);
    QApplication::processEvents();
    ASSERT_EQ(errorWindows().size(), 1);
    EXPECT_EQ(errorWindows()[0]->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text().toStdString(),
              "Fecha Asume Cargo: «15-03-2024» no es una fecha válida. Escríbala como dd/mm/yyyy, o solo con dígitos "
              "(ddmmyyyy).");
    // The rejected text and the edit mode both remain, so the user can correct the date instead of
    // typing it again.
    EXPECT_EQ(edit->text().toStdString(), "15-03-2024");
    EXPECT_EQ(velso.State(), db::dsEdit);
    closeErrorWindows();
    // Asked of the window and not of the application: a window remembers its focus child even
    // while another window is active.
    EXPECT_EQ(w->focusWidget(), edit);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Digits only are a date too, written when Tab leaves the field.
    edit->selectAll();
    // The same day without separators: 15032024 is read as 15/03/2024, and the field shows it in
    // the full form.
    QTest::keyClicks(edit, QStringLiteral("15032024"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(errorWindows().isEmpty());
    EXPECT_EQ(velso.FieldByName(QStringLiteral("FEC_ACAR"))->AsString().toStdString(), "15/03/2024");
    EXPECT_EQ(edit->text().toStdString(), "15/03/2024");
    // Discards the date, as the row belongs to the demo data used by later tests.
    velso.Cancel();
}

// A modal window blocks the grids of the window, never its own.
TEST_F(DeclarationWindow, DialogsOpenedFromTheWindowHaveWorkingGrids)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    w->SpeedButton1Click();
    // The record has to be in edit mode before the calendar is opened, because the chosen date is
    // written into it.
    w->MainDataSet()->First();
    w->MainDataSet()->Edit();
    // Runs inside the modal handlers, the one moment when both windows exist. The window's own
    // grid has to be disabled while the named grids of the dialog still work.
    const auto expectEnabled = [w](QDialog &dialog, const QStringList &names) {
        QApplication::processEvents();
        EXPECT_FALSE(w->DBGFrm->isEnabled());
        for (const QString &name : names) {
            auto *grid = dialog.findChild<QAbstractItemView *>(name);
            ASSERT_NE(grid, nullptr) << name.toStdString();
            EXPECT_TRUE(grid->isEnabled()) << name.toStdString();
        }
    };
    dialogs().onModal([&](QDialog &calendar) {
        // This is the object name Qt gives to the table inside its calendar widget.
        expectEnabled(calendar, {QStringLiteral("qt_calendar_calendarview")});
        auto *days = calendar.findChild<QCalendarWidget *>();
        days->setSelectedDate(QDate(2025, 3, 10));
        calendar.done(ui::mrOk);
    });
    w->BotonFecha(QStringLiteral("FEC_ACAR"))->click();
    EXPECT_EQ(w->MainDataSet()->FieldByName(QStringLiteral("FEC_ACAR"))->AsString().toStdString(), "10/03/2025");
    // Ends the edit before the query dialog opens and keeps the new date from reaching the server.
    w->MainDataSet()->Cancel();

    dialogs().onModal([&](QDialog &qbe) {
        expectEnabled(qbe, {QStringLiteral("StringGrid1"), QStringLiteral("ListBoxO"), QStringLiteral("LstVwConsulta")});
        qbe.reject();
    });
    w->DBQbe1->click();
    // The window's grid is enabled again only after the dialog has closed, and the pending events
    // are handled before that is checked.
    QApplication::processEvents();
    EXPECT_TRUE(w->DBGFrm->isEnabled());
}

TEST_F(DeclarationWindow, ClosingWithAPendingEditAsksToSaveDiscardOrStay)
{
    const QString question = QString::fromUtf8("El registro tiene cambios sin guardar. ¿Desea guardarlos antes de cerrar?");
    TFrmNmVelso *w = nullptr;
    db::DataSet *velso = nullptr;
    // A closed window ends its session: the host loads the module again for the next one.
    const auto open = [&] {
        // The window and data set of the previous round end with the unload, so w and velso are
        // both assigned again before they are used.
        KOpUnLoadDll();
        w = load();
        ASSERT_NE(w, nullptr);
        listAll(*w);
        velso = w->MainDataSet();
        ASSERT_TRUE(velso->Locate(QStringLiteral("NRO_CONT"), QStringLiteral("C1-001")));
    };
    open();
    velso->Edit();
    velso->FieldByName(QStringLiteral("FEC_PERU"))->setAsString(QStringLiteral("11/04/2025"));

    // Cancel makes close return false and leaves the edit pending, so the next answer acts on that
    // same edit.
    dialogs().answer(ui::mrCancel, question);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(velso->State(), db::dsEdit);

    dialogs().answer(ui::mrYes, question);
    EXPECT_TRUE(w->close());
    // Yes saves first and closes afterwards: the data set is back to browsing, and the server
    // holds the new date.
    EXPECT_EQ(velso->State(), db::dsBrowse);
    const auto rows = serverRows(QStringLiteral("SELECT FEC_PERU FROM NM_VELSO WHERE NRO_CONT = 'C1-001'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rtl::VarToStr(rows[0][0]).toStdString(), "11/04/2025");

    // Discarded: the server keeps what it had.
    open();
    velso->Edit();
    velso->FieldByName(QStringLiteral("FEC_PERU"))->setAsString(QStringLiteral("12/04/2025"));
    dialogs().answer(ui::mrNo, question);
    EXPECT_TRUE(w->close());
    // velso is still read after the window has closed, which relies on the closed window and its
    // data living on until the module is unloaded. The value is the 11/04/2025 saved in the
    // previous round, not the discarded 12/04/2025.
    EXPECT_EQ(velso->FieldByName(QStringLiteral("FEC_PERU"))->AsString().toStdString(), "11/04/2025");
    EXPECT_EQ(rtl::VarToStr(serverRows(QStringLiteral("SELECT FEC_PERU FROM NM_VELSO WHERE NRO_CONT = 'C1-001'"))[0][0])
                  .toStdString(),
              "11/04/2025");

    // Nothing pending: no question.
    open();
    EXPECT_TRUE(w->close());
    // No answer was queued for this round, so zero also shows that the three earlier ones were all
    // used.
    EXPECT_EQ(dialogs().pending(), 0);
}

TEST_F(DeclarationWindow, PrintEntriesOpenThePreviewOfTheDeclarations)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    // Queues the checks for the next preview, so it has to be called before the click or menu
    // action that opens it. The entry's name goes into the failure messages, since four entries
    // share these checks.
    const auto expectPreview = [&](const char *entry, bool screenshot) {
        dialogs().onModal([&](QDialog &window) {
            auto *preview = qobject_cast<reports::PreviewWindow *>(&window);
            ASSERT_NE(preview, nullptr) << entry;
            // Only the system menu, and the application's title.
            EXPECT_EQ(preview->windowTitle(), "Información de Declaraciones Juradas");
            EXPECT_FALSE(preview->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_TRUE(preview->windowFlags() & Qt::WindowSystemMenuHint);
            EXPECT_DOUBLE_EQ(preview->zoom(), 1.0) << "zoom starts at 100 %";
            ASSERT_EQ(preview->report().pages.size(), 1);
            QStringList texts;
            for (const auto &run : preview->report().pages[0].texts) texts.append(run.text);
            EXPECT_TRUE(texts.contains(QStringLiteral("Carlos Alberto Quispe Mamani"))) << entry;
            // The total printed at the end has to match the number of records listed in the
            // window, not a number written into the test.
            EXPECT_TRUE(texts.contains(QStringLiteral("Número de Registros de Detalle: %1").arg(w->MainDataSet()->RecordCount())));
            if (screenshot) {
                preview->resize(1400, 1000);
                QApplication::processEvents();
                uisupport::saveScreenshot(*preview, QStringLiteral("declaration-preview"));
            }
            // Closes the preview; until then the click that opened it does not return.
            preview->accept();
        });
    };
    expectPreview("spbPreview", true);
    w->spbPreview->click();
    expectPreview("spbReporte", false);
    w->spbReporte->click();
    expectPreview("Imprimir1", false);
    w->Imprimir1->trigger();
    expectPreview("PresentacionPreliminar1", false);
    w->PresentacionPreliminar1->trigger();
    // Another company: its header (without a logo) in the next preview.
    w->cmbEmpresa->setCurrentIndex(int(w->cmbEmpresa->Codigos().indexOf(QStringLiteral("2"))));
    emit w->cmbEmpresa->activated(w->cmbEmpresa->currentIndex());
    dialogs().onModal([](QDialog &window) {
        const auto &page = static_cast<reports::PreviewWindow &>(window).report().pages.at(0);
        EXPECT_TRUE(page.pictures.empty());
        EXPECT_TRUE(std::any_of(page.texts.begin(), page.texts.end(),
                                [](const auto &run) { return run.text == QStringLiteral("Servicios del Pacífico S.A.C."); }));
        window.accept();
    });
    // Opened after the company has changed, so the handler finds the new company's name and an
    // empty list of pictures.
    w->spbPreview->click();
    // "Preparar Página ..." opens the printer setup.
    dialogs().answerPrinter(false);
    w->PrepararPagina1->trigger();
    // The request for a printer is recorded like any other prompt, so the last entry shows that
    // the menu action reached the printer setup.
    EXPECT_EQ(dialogs().prompts().last().kind, uisupport::Prompt::Printer);
    EXPECT_TRUE(errorWindows().isEmpty());
}

TEST_F(DeclarationWindow, WithoutThePrintRightThePrintEntriesAreDisabled)
{
    TFrmNmVelso *w = load(TestServer::Supervisor);
    ASSERT_NE(w, nullptr);
    // Every demo user may print: the server's rights text loses the print flag here.
    rtl::Session().gStDerechos = QStringLiteral("1CSSSSNSSSS");
    // The rights given at load time have already been applied, so the changed text takes effect
    // through this call. Of its eleven characters only the seventh is N.
    w->applyRights();
    for (QWidget *button : {w->spbReporte, w->spbPreview}) EXPECT_FALSE(button->isEnabled());
    for (QAction *item : {w->Imprimir1, w->PresentacionPreliminar1}) EXPECT_FALSE(item->isEnabled());
}

// Until the server takes a new row it is drawn apart, stays new, and leaves no audit row.
TEST_F(DeclarationWindow, RejectedInsertStaysNewUntilTheServerTakesIt)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    // Both counts are taken before any row is refused, so a failed attempt that was logged by
    // mistake would show.
    const int edits = logRows("E");
    const int deletions = logRows("D");
    startJose(*w, QStringLiteral("07/07/2025"));
    postRejected(*w);
    // The refused row stays in the window as an insert that has not been stored, and the later
    // steps depend on this status: it decides whether the employee is open and whether a deletion
    // is logged.
    EXPECT_EQ(velso.UpdateStatus(), db::usInserted);
    const int row = w->DBGFrm->dataSetModel()->currentRow();
    EXPECT_TRUE(w->DBGFrm->cellColors(row, 2).unsaved);
    // Compares with a row that was stored: row 1 when the new row is the first, otherwise row 0.
    // The demo declarations make sure that such a row exists.
    EXPECT_FALSE(w->DBGFrm->cellColors(row == 0 ? 1 : 0, 2).unsaved);
    // Corrected as a new row: its employee can still be chosen.
    w->KNvgdrFrm->BtnClick(controls::nbEdit);
    EXPECT_TRUE(w->KPFieldCodEmpl->isEnabled());
    w->DBRdgOpoEntr->findChildren<QRadioButton *>().at(0)->click();
    w->KNvgdrFrm->BtnClick(controls::nbPost);
    EXPECT_TRUE(errorWindows().isEmpty());
    EXPECT_EQ(velso.UpdateStatus(), db::usUnmodified);
    EXPECT_FALSE(w->DBGFrm->cellColors(w->DBGFrm->dataSetModel()->currentRow(), 2).unsaved);
    const auto rows = serverRows(QStringLiteral("SELECT ACT_ESTA FROM NM_VELSO WHERE FEC_ACAR = '07/07/2025'"));
    ASSERT_EQ(rows.size(), 1);
    // The row is stamped A and not M, and no edit entry is logged: correcting a refused insert
    // still counts as the first save.
    EXPECT_EQ(rows[0][0].toString().toStdString(), "A");
    EXPECT_EQ(logRows("E"), edits);

    // A refused new row deleted: nothing reached the server, nothing is logged.
    startJose(*w, QStringLiteral("08/07/2025"));
    postRejected(*w);
    ASSERT_EQ(velso.UpdateStatus(), db::usInserted);
    // The question is asked as for a stored row, yet the deletion takes place in the window alone,
    // so the number of logged deletions stays the same.
    dialogs().answer(ui::mrYes, QStringLiteral("Eliminar Registro ?"));
    w->KNvgdrFrm->BtnClick(controls::nbDelete);
    EXPECT_TRUE(errorWindows().isEmpty());
    EXPECT_EQ(logRows("D"), deletions);
    EXPECT_TRUE(serverRows(QStringLiteral("SELECT COD_EMPL FROM NM_VELSO WHERE FEC_ACAR = '08/07/2025'")).isEmpty());
}

TEST_F(DeclarationWindow, UnknownEmployeeIsSaidAtOnceAndLeavesTheDeadlinesEmpty)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showRecordPanel(*w));
    db::DataSet &velso = *w->MainDataSet();
    velso.Insert();
    w->DBEdtCodEmpl->setFocus();
    QTest::keyClicks(w->DBEdtCodEmpl, QStringLiteral("99999999"));
    // Leaving the field is what starts the employee check, so the error appears long before the
    // row is posted.
    QTest::keyClick(w->DBEdtCodEmpl, Qt::Key_Tab);
    const QList<QWidget *> errors = errorWindows();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0]->findChild<QLabel *>(QStringLiteral("LblMensaje"))->text().toStdString(),
              "El empleado 99999999 no existe o no tiene un contrato activo en esta empresa.");
    closeErrorWindows();
    // The field stays null while the edit box keeps the typed number, so the user can see and
    // correct it without a wrong employee in the record.
    EXPECT_TRUE(velso.FieldByName(QStringLiteral("COD_EMPL"))->IsNull());
    EXPECT_EQ(w->DBEdtCodEmpl->text(), "99999999");

    // For an employee with a contract this same date gives a period from 04/03/2025 to 24/03/2025.
    // Without one, both deadline fields stay null.
    velso.FieldByName(QStringLiteral("FEC_ACAR"))->setAsString(QStringLiteral("03/03/2025"));
    EXPECT_TRUE(velso.FieldByName(QStringLiteral("FIN_PDJJ"))->IsNull());
    EXPECT_TRUE(velso.FieldByName(QStringLiteral("FLI_PDJJ"))->IsNull());
    velso.Cancel();
}

TEST_F(DeclarationWindow, SavedGridColoursComeBackAtTheNextStart)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    const QColor chosen(10, 120, 30);
    // The answer for the colour dialog is queued before the menu handler that opens it.
    dialogs().answerColor(chosen);
    w->ColorFilaA1Click();
    // Unloading the module asks whether to save the changed colours, so the answer has to be
    // waiting before KOpUnLoadDll is called.
    dialogs().answer(ui::mrYes, QString::fromUtf8("Desea Guardar La Nueva Configuración de Colores de La Grilla"));
    KOpUnLoadDll();

    w = load();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ui::toQColor(w->DBGFrm->ColorFilaA), chosen);
    // The other row colour was not touched, so it has to match that of a newly created grid.
    EXPECT_EQ(w->DBGFrm->ColorFilaB, controls::TPravelDBgrid().ColorFilaB);
    // Colours read from the settings do not count as a change, otherwise the unload in TearDown
    // would ask again.
    EXPECT_FALSE(w->coloursChanged());
    // Removes the stored colours from the shared folder, so that later tests start with the
    // default ones.
    QFile::remove(root.filePath(QStringLiteral("Version/textos.ini")));
}

TEST_F(DeclarationWindow, QueryOnlyUserSeesReadOnlyFieldsAndNoChangingActions)
{
    TFrmNmVelso *w = load(TestServer::Reader, QStringLiteral("1CNNNSSNNNN"));
    ASSERT_NE(w, nullptr);
    listAll(*w);
    w->SpeedButton1Click();
    ui::DBEdit *date = w->EditFecha(QStringLiteral("FEC_ACAR"));
    EXPECT_TRUE(date->isReadOnly());
    // A background other than white lets the user see that the field cannot be edited.
    EXPECT_NE(date->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(w->DBEdtCodEmpl->isReadOnly());
    EXPECT_FALSE(w->DBRdgOpoEntr->isEnabled());
    EXPECT_FALSE(w->BotonFecha(QStringLiteral("FEC_ACAR"))->isEnabled());
    for (QAction *change : {w->CortarRegistro1, w->PegarRegistro1}) EXPECT_FALSE(change->isEnabled());
    EXPECT_FALSE(w->SpeedButton4->isEnabled());
    // Copying changes no data, so it remains available to a user who may only query.
    EXPECT_TRUE(w->CopiarRegistro1->isEnabled());

    // Typing into a field starts no edit.
    date->setFocus();
    // The data set must stay in browse mode: a read-only field may neither begin an edit nor raise
    // an error.
    QTest::keyClicks(date, QStringLiteral("01"));
    EXPECT_EQ(w->MainDataSet()->State(), db::dsBrowse);
    EXPECT_TRUE(errorWindows().isEmpty());
}

// Saved from the example dialog, run from the filter button: an operator stays an operator.
TEST_F(DeclarationWindow, SavedNullTestQueryFindsTheRowsTheDialogFinds)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    // Saved queries belong to a form, under a name made of the letter T and the window's object
    // name. The same name has to be used here for the window to find them.
    const qbe::SavedQueries saved(QStringLiteral("T") + w->objectName());
    saved.save(QStringLiteral("Estado"), {{QStringLiteral("EST_DDJJ"), QStringLiteral("Estado"), QStringLiteral("S"),
                                           QStringLiteral("IS NOT NULL")}},
               {});
    // Fills the menu from the saved queries, so it has to run after the save for the new entry to
    // exist.
    w->PpFiltroPopup();
    QAction *item = nullptr;
    for (QAction *action : w->PpFiltro->actions())
        if (action->text() == QLatin1String("Estado")) item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(errorWindows().isEmpty());
    // IS NOT NULL must work as an operator and not as a text to compare with. The count remains
    // two even if earlier tests left rows of Jose, since they never write EST_DDJJ.
    EXPECT_EQ(w->MainDataSet()->RecordCount(), 2);
    // The folder is shared, so the query would otherwise turn up in the filter menu of later
    // tests.
    saved.remove(QStringLiteral("Estado"));
}

// Qt's own menus and buttons speak the window's language once the module is loaded.
TEST_F(DeclarationWindow, QtsOwnTextsAreSpanish)
{
    ASSERT_NE(load(), nullptr);
    // Looked up by Qt's own context and English source text, so the translation has to come from a
    // catalogue installed while the module was loading.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy").toStdString(), "&Copiar");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
}

TEST_F(DeclarationWindow, FieldButtonsHaveTheirSizeAndOpenFromTheKeyboard)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showRecordPanel(*w));
    QApplication::processEvents();
    controls::TKsFecha *calendar = w->BotonFecha(QStringLiteral("FEC_ACAR"));
    // These are lower limits, because styles and fonts may make the buttons larger but not too
    // small to hit.
    EXPECT_GE(calendar->width(), 28);
    EXPECT_GE(calendar->iconSize().width(), 16);
    EXPECT_GE(w->KPFieldCodEmpl->width(), 24);
    EXPECT_GE(w->KPFieldCodEmpl->height(), 21);

    // Set inside the handler. If the key opens no dialog the handler does not run, the flag stays
    // false and the check fails.
    bool opened = false;
    dialogs().onModal([&opened](QDialog &window) {
        opened = window.objectName() == QLatin1String("PravelDate");
        window.reject();
    });
    ui::DBEdit *date = w->EditFecha(QStringLiteral("FEC_ACAR"));
    date->setFocus();
    QTest::keyClick(date, Qt::Key_F4);
    EXPECT_TRUE(opened);
    // Reset so that the second shortcut, Alt with the down arrow, has to open the calendar by
    // itself.
    opened = false;
    dialogs().onModal([&opened](QDialog &window) {
        opened = window.objectName() == QLatin1String("PravelDate");
        window.reject();
    });
    // The closed calendar may have left the window inactive, and the next key needs it active
    // again.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(opened);
    w->MainDataSet()->Cancel();
}

TEST_F(DeclarationWindow, FilterButtonWithoutSavedQueriesSaysSo)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    // The queries the module ships, deleted by the user.
    const qbe::SavedQueries saved(QStringLiteral("T") + w->objectName());
    // names returns the list as it was before the loop, so queries can be removed while going
    // through it. The shipped ones are written again at the next load.
    for (const QString &name : saved.names()) saved.remove(name);
    const QString none = QString::fromUtf8("No hay consultas guardadas: guárdelas desde la consulta por ejemplo (QBE).");
    dialogs().answer(ui::mrOk, none);
    w->TBtnFiltro->click();
    // An empty queue shows that the message really appeared with this text and was answered.
    EXPECT_EQ(dialogs().pending(), 0);
    w->PpFiltroPopup();
    ASSERT_EQ(w->PpFiltro->actions().size(), 1);
    EXPECT_EQ(w->PpFiltro->actions()[0]->text(), none);
    // The menu shows the same sentence as an entry that cannot be chosen, instead of opening
    // empty.
    EXPECT_FALSE(w->PpFiltro->actions()[0]->isEnabled());
}

TEST_F(DeclarationWindow, PlainMasterFormForTheHost)
{
    // The export returns the form as an integer, so it is cast back to an object before its type
    // is checked. The declarations window is not loaded here: the call has to work without it.
    auto *form = reinterpret_cast<QObject *>(PFormCreate(4242));
    EXPECT_NE(qobject_cast<framework::TfrmFormaMaestro *>(form), nullptr);
    // 4242 is an arbitrary number for the host's window; it has to arrive unchanged as the
    // application's handle.
    EXPECT_EQ(rtl::Application::instance().Handle, 4242);
    EXPECT_TRUE(rtl::Application::instance().Components().contains(form));
}

// --- deadline watch

// Declarations of company 1 around today, one per deadline status the filters tell apart (the
// demo's own are presented): by contract, its presentation limit and registration, its
// delivery limit.
class DeadlineWatch : public DeclarationWindow {
protected:
    static void SetUpTestSuite()
    {
        // The base creates the server, so it has to run before the rows are added. A skipped
        // server has no database to write to.
        DeclarationWindow::SetUpTestSuite();
        if (!server->skipped()) addDeclarationsAroundToday();
    }

    static QDate today() { return QDate::currentDate(); }

    // Weekdays are working days wherever the demo calendar stops.
    static void coverCalendar(server::Database &db, QDate first, QDate last)
    {
        // Both ends are included. Days already in the calendar are left alone by ON CONFLICT DO
        // NOTHING, so the demo's holidays keep their meaning.
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            // Qt numbers the days from Monday as 1 to Sunday as 7, so 6 and 7 are the weekend.
            const bool weekend = day.dayOfWeek() >= 6;
            db.execute(QStringLiteral("INSERT INTO GN_CALEN (COD_EMPR, COD_TIPC, INI_TIPC, FEC_CALE, TIP_DIAS, IND_LABO) "
                                      "VALUES (1, 1, 'BI', %1, %2, %3) ON CONFLICT DO NOTHING")
                           .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3)),
                       {rtl::DateTime::fromDate(day), weekend ? QStringLiteral("D") : QStringLiteral("H"),
                        weekend ? QStringLiteral("N") : QStringLiteral("S")});
        }
    }

    // The n-th working day after today on company 1's calendar.
    static QDate workingDay(server::Database &db, int n)
    {
        const auto rows = db.query(QStringLiteral("SELECT FEC_CALE FROM GN_CALEN WHERE COD_EMPR = 1 AND COD_TIPC = 1 AND "
                                                  "TIP_DIAS = 'H' AND IND_LABO = 'S' AND FEC_CALE > %1 ORDER BY FEC_CALE")
                                       .arg(db.placeholder(1)),
                                   {rtl::DateTime::fromDate(today())})
                              .rows;
        return rows.at(n - 1).at(0).toDateTime().toDate();
    }

    static void addDeclarationsAroundToday()
    {
        auto db = direct(*server);
        // Forty days back reaches the date on which the posts below were taken, and sixty ahead
        // leaves room for the twelfth working day. This has to come before workingDay is called
        // for the rows.
        coverCalendar(*db, today().addDays(-40), today().addDays(60));
        // Registers the demo's own declarations on their limit, so they count as fulfilled and
        // stay out of both filters.
        db->execute(QStringLiteral("UPDATE NM_VELSO SET FEC_RCGR = FLI_PDJJ"));
        // An empty optional becomes a database null, which here means no limit or not registered
        // yet.
        const auto d = [](std::optional<QDate> day) { return day ? rtl::Variant(rtl::DateTime::fromDate(*day)) : rtl::Variant::null(); };
        const QDate t = today();
        // The first four rows are not registered, so their presentation limit decides. The last
        // two are registered and are judged by the delivery limit: C1-005 one day after its limit
        // should have been met, C1-006 with one working day left. Dates relative to today keep
        // each row in its status on any day of the run.
        const struct {
            double employee;
            const char *contract;
            std::optional<QDate> limit, registered, deliveryLimit;
        } rows[] = {
            {10456789, "C1-001", t.addDays(-3), {}, {}},                                // overdue
            {20567891, "C1-002", t, {}, {}},                                            // due today
            {30678912, "C1-003", workingDay(*db, 2), {}, {}},                           // due in two
            {40789123, "C1-004", workingDay(*db, 12), {}, {}},                          // in time
            {41234567, "C1-005", t.addDays(-10), t.addDays(-1), t.addDays(-1)},         // delivery overdue
            {42345678, "C1-006", t.addDays(-10), t.addDays(-12), workingDay(*db, 1)},   // delivery due in one
        };
        const auto p = [&](int i) { return db->placeholder(i); };
        // Written straight to the table and not through the window, which would work out the
        // limits itself and not accept ones chosen around today. The values follow the
        // placeholders 1 to 7 in order.
        for (const auto &r : rows)
            db->execute(QStringLiteral("INSERT INTO NM_VELSO (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, "
                                       "OPO_ENTR, EST_DDJJ, CGR_ENTR, FEC_ACAR, FLI_PDJJ, FEC_RCGR, FLV_ODJJ) "
                                       "VALUES ('TEST', %1, 'A', 1, %2, %3, 'P', 'N', 'N', %4, %5, %6, %7)")
                            .arg(p(1), p(2), p(3), p(4), p(5), p(6), p(7)),
                        {rtl::DateTime::now(), r.employee, QString::fromLatin1(r.contract), d(t.addDays(-40)), d(r.limit),
                         d(r.registered), d(r.deliveryLimit)});
    }

    // The contracts of the rows the window shows, in their order.
    static QStringList shownContracts(TFrmNmVelso &w)
    {
        QStringList contracts;
        db::DataSet &velso = *w.MainDataSet();
        for (velso.First(); !velso.Eof(); velso.Next())
            contracts << velso.FieldByName(QStringLiteral("NRO_CONT"))->AsString().trimmed();
        return contracts;
    }

    // The contracts the server's statuses of today put under the test, sorted.
    static QStringList contractsByStatus(const std::function<bool(declarations::DeadlineKind)> &test)
    {
        auto login = server->login();
        const rpc::OpenResult r = login.client->open(QStringLiteral("DtsPPlazos"), QString(),
                                                     {{QStringLiteral("P_COD_EMPR"), rpc::FieldType::SmallInt, 1}});
        QStringList contracts;
        for (const rtl::VariantList &row : r.rows)
            if (test(declarations::deadlineKind(row[5].toString())) || test(declarations::deadlineKind(row[6].toString())))
                contracts << row[2].toString().trimmed();
        contracts.sort();
        return contracts;
    }

    // Rebuilds the menu before searching it, so queries saved or removed shortly before are taken
    // into account. Returns null if no entry has the name.
    static QAction *filterItem(TFrmNmVelso &w, const QString &name)
    {
        w.PpFiltroPopup();
        for (QAction *action : w.PpFiltro->actions())
            if (action->text() == name) return action;
        return nullptr;
    }
};

struct DeadlineQueryCase {
    const char *name;
    const char *query;
    // A declaration belongs to the query if one of its statuses is either of these. A query for
    // one kind only repeats it, as the overdue case does.
    declarations::DeadlineKind kinds[2];
    // Has to be in sorted order, because the test sorts the rows shown before comparing them.
    QStringList contracts;
};

// Found by googletest through the type's namespace, it prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DeadlineQueryCase &c, std::ostream *out) { *out << c.name; }

// The fixture already derives from testing::Test, so the parameter is added through the interface
// and not through TestWithParam. It is a suite of its own and gets its own server and rows.
class DeadlineQueries : public DeadlineWatch, public testing::WithParamInterface<DeadlineQueryCase> {};

// Shipped with the module, run from the filter menu: the rows whose status the server counts so.
TEST_P(DeadlineQueries, SavedQueryListsTheDeclarationsTheServerCountsSo)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    QAction *item = filterItem(*w, QString::fromUtf8(GetParam().query));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(errorWindows().isEmpty());
    QStringList shown = shownContracts(*w);
    shown.sort();
    // Checked against the listed contracts first and against the server's statuses afterwards.
    // Together they show that the condition in the saved query and the server's own counting
    // agree.
    EXPECT_EQ(shown, GetParam().contracts);
    const auto kinds = GetParam().kinds;
    EXPECT_EQ(shown, contractsByStatus([&](declarations::DeadlineKind k) { return k == kinds[0] || k == kinds[1]; }));
}

using declarations::DeadlineKind;

// C1-001 is overdue by its presentation limit and C1-005 by its delivery limit. Due soon takes in
// the limit of today for C1-002, two working days for C1-003 and one for the delivery of C1-006.
// C1-004, with twelve, is in neither list.
INSTANTIATE_TEST_SUITE_P(
    AroundToday, DeadlineQueries,
    testing::Values(DeadlineQueryCase{"Overdue", "Vencidas", {DeadlineKind::Overdue, DeadlineKind::Overdue}, {"C1-001", "C1-005"}},
                    DeadlineQueryCase{"DueSoon", "Por vencer", {DeadlineKind::DueToday, DeadlineKind::DueSoon},
                                      {"C1-002", "C1-003", "C1-006"}}),
    [](const testing::TestParamInfo<DeadlineQueryCase> &info) { return std::string(info.param.name); });

// The toggle narrows whatever is listed to the red and amber rows, and gives them all back.
TEST_F(DeadlineWatch, ToggleShowsOnlyOverdueAndDueSoonDeclarations)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    EXPECT_EQ(w->deadlineToggle->toolTip(), "Solo declaraciones vencidas o por vencer");
    ASSERT_TRUE(w->deadlineToggle->isCheckable());
    const QStringList all = shownContracts(*w);
    // The two demo declarations and the six added by the fixture.
    ASSERT_EQ(all.size(), 8);
    w->deadlineToggle->click();
    EXPECT_TRUE(w->deadlineToggle->isChecked());
    QStringList pressing = shownContracts(*w);
    pressing.sort();
    // Of the eight, the two registered demo declarations and C1-004 drop out. The demo rows share
    // the contracts C1-001 and C1-002, which appear once each because only the added ones are
    // pressing.
    EXPECT_EQ(pressing, QStringList({"C1-001", "C1-002", "C1-003", "C1-005", "C1-006"}));
    EXPECT_EQ(w->DBGFrm->dataSetModel()->rowCount(), 5);
    // The counter in the panel has to follow the rows shown and not the rows loaded.
    EXPECT_EQ(w->Panel4->text(), "5");
    QApplication::processEvents();
    w->PpFiltroPopup();
    uisupport::saveScreenshot(*w, QStringLiteral("deadline-toggle"));
    w->deadlineToggle->click();
    // Compared without sorting, so the original order has to come back along with the rows.
    EXPECT_EQ(shownContracts(*w), all);
    EXPECT_EQ(w->Panel4->text(), "8");
}

// The server counts what it holds: a saved declaration shows its new status once it is written.
TEST_F(DeadlineWatch, ASavedDeclarationShowsItsNewStatus)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    listAll(*w);
    db::DataSet &velso = *w->MainDataSet();
    ASSERT_TRUE(velso.Locate(QStringLiteral("NRO_CONT"), QStringLiteral("C1-004")));
    const db::Field *status = velso.FieldByName(QStringLiteral("DtfSitDdjj"));
    // The limit lies twelve working days ahead and nothing is registered yet.
    EXPECT_EQ(status->AsString(), "En plazo");
    velso.Edit();
    // Registered today, ahead of the limit, so the status has to change to fulfilled. It is
    // checked only after Post, because the server works from the stored row.
    velso.FieldByName(QStringLiteral("FEC_RCGR"))->setAsDateTime(rtl::DateTime::fromDate(today()));
    velso.Post();
    // Read through the same field without listing again, so saving has to bring the new status
    // back by itself.
    EXPECT_EQ(status->AsString(), "Cumplido");
    QApplication::processEvents();
    EXPECT_EQ(w->findChild<ui::DBEdit *>(QStringLiteral("DBEdtSitDdjj"))->text(), "Cumplido");
}

// The module's saved queries are written when missing and a user's own of the same name stays.
TEST_F(DeadlineWatch, ShippedQueriesLeaveTheUsersOwnAlone)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    const qbe::SavedQueries saved(QStringLiteral("T") + w->objectName());
    QFile own(saved.fileName(QStringLiteral("Vencidas")));
    // Replaces the shipped query's file with different content under the same name, as if the user
    // had saved one of their own.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("[SQL]\nOPO_ENTR=P\n");
    own.close();
    // With one query deleted and the other altered, the next load has to write the first again and
    // leave the second as it is.
    saved.remove(QStringLiteral("Por vencer"));
    KOpUnLoadDll();
    ASSERT_NE(load(), nullptr);
    EXPECT_TRUE(saved.names().contains(QStringLiteral("Por vencer")));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    // The bytes are compared whole, so even rewriting the file with an equivalent query would be
    // noticed.
    EXPECT_EQ(own.readAll(), QByteArray("[SQL]\nOPO_ENTR=P\n"));
    own.close();
    // Removes the altered query, so that the next load puts the shipped one back for later tests.
    saved.remove(QStringLiteral("Vencidas"));
}

// A suite of its own, so it gets a server without the rows that DeadlineWatch adds. Inside this
// scope the name hides the window class, which is why the tests write it with its namespace.
class DeadlineSummaryWindow : public DeclarationWindow {};

QStringList summaryRows(const db::DataSet &summary)
{
    QStringList rows;
    // Going through the rows moves the cursor, which a const data set does not allow. The cursor
    // is left at the end.
    db::DataSet &ds = const_cast<db::DataSet &>(summary);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList cells;
        for (const db::Field *field : ds.Fields()) cells << field->AsString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The demo declarations on the day the first one falls due: counted, printed and exported.
TEST_F(DeadlineSummaryWindow, CountsTheCompanysDeclarationsByOccasionStateAndStatus)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    // The date is given and not taken from the clock, so the counts below are the same on any day.
    declarations::DeadlineSummaryWindow summary(*w->DCOMCnction, 1, QStringLiteral("Minera Andina S.A."), QDate(2024, 3, 21), w);
    EXPECT_EQ(summary.windowTitle(), "Resumen de plazos");
    EXPECT_EQ(summary.heading->text(), QString::fromUtf8("Minera Andina S.A. - situación al 21/03/2024"));
    // Cumplido, fuera de plazo, vencido, vence hoy, por vencer, en plazo, sin plazo, sin calendario, total.
    EXPECT_EQ(summaryRows(*summary.rows),
              QStringList({QString::fromUtf8("Presentación de la declaración|Inicio|Notificado|0|0|0|1|0|0|0|0|1"),
                           QString::fromUtf8("Presentación de la declaración|Periódica|Registro CGR|0|0|0|0|0|1|0|0|1"),
                           QString::fromUtf8("Presentación de la declaración||Total|0|0|0|1|0|1|0|0|2"),
                           QString::fromUtf8("Entrega de RRHH a la CGR|Inicio|Notificado|0|0|0|0|0|0|1|0|1"),
                           QString::fromUtf8("Entrega de RRHH a la CGR|Periódica|Registro CGR|0|0|0|0|0|0|1|0|1"),
                           QString::fromUtf8("Entrega de RRHH a la CGR||Total|0|0|0|0|0|0|2|0|2")}));
    summary.show();
    QApplication::processEvents();
    uisupport::saveScreenshot(summary, QStringLiteral("deadline-summary"));

    int pages = 0;
    // The page count is taken while the preview is open, because its report may be gone once the
    // window has closed.
    dialogs().onModal([&pages](QDialog &window) {
        pages = int(static_cast<reports::PreviewWindow &>(window).report().pages.size());
        window.reject();
    });
    summary.printButton->click();
    EXPECT_EQ(pages, 1);

    const QString file = root.filePath(QStringLiteral("resumen.xlsx"));
    // The file name is queued before the click, as the export asks for it in a dialog.
    dialogs().answerFile(file);
    summary.exportButton->click();
    const QJsonObject sheet = exporttest::readSheet(file);
    // Rows and columns count from 0, and row 0 holds the titles. Three text columns come first, so
    // the fourth count, due today, is column 6 and the seventh, without a limit, is column 9.
    const auto value = [&](int row, int column) { return exporttest::cell(sheet, row, column)[QStringLiteral("value")].toVariant(); };
    EXPECT_EQ(value(0, 0).toString(), "Plazo");
    EXPECT_EQ(value(0, 6).toString(), "Vence hoy");
    EXPECT_EQ(value(1, 0).toString(), QString::fromUtf8("Presentación de la declaración"));
    EXPECT_EQ(value(1, 6).toInt(), 1);
    EXPECT_EQ(value(6, 9).toInt(), 2); // the delivery's total: two without a limit
}

// Reached from the declaration window's toolbar, on today's statuses of the current company.
TEST_F(DeadlineSummaryWindow, OpensFromTheToolbar)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->deadlineSummaryButton->toolTip(), "Resumen de plazos");
    QString heading;
    int rows = 0;
    dialogs().onModal([&](QDialog &window) {
        auto &summary = static_cast<declarations::DeadlineSummaryWindow &>(window);
        heading = summary.heading->text();
        // Copied out in the handler, since the summary belongs to the click and cannot be relied
        // on after it.
        rows = summary.rows->RecordCount();
        window.accept();
    });
    w->deadlineSummaryButton->click();
    // Only the part before the date is compared, because the toolbar uses the current day.
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Minera Andina S.A. - situación al "))) << heading.toStdString();
    // Two blocks, each with two occasion rows and a total.
    EXPECT_EQ(rows, 6);
}

} // namespace

TEST_F(DeclarationWindow, TheEnglishDemoUserSeesTheModuleInEnglish)
{
    TFrmNmVelso *w = load("ENGLISH", QStringLiteral("1CSSSSSSSSS"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MMnFrm->findChild<QMenu *>(QStringLiteral("Archivo1"))->title(), "&File");
    // The item texts change with the language, but the stored occasion values do not depend on
    // them.
    EXPECT_EQ(w->DBRdgOpoEntr->Items(), QStringList({"&Taking office", "&Periodic", "&Leaving"}));
    EXPECT_EQ(w->DBRdgOpoEntr->title().trimmed(), "Occasion");
    // The field's label and the label attached to its edit.
    EXPECT_EQ(w->MainDataSet()->FieldByName(QStringLiteral("COD_EMPL"))->DisplayLabel(), "Identification");
    EXPECT_EQ(w->LblCodEmpl->text(), "Identification");
    EXPECT_EQ(w->GrbDatosEmpleado->title().trimmed(), "Employee details");
    const reports::Report &report = *w->DtmNmVelso()->frxRNmVelso;
    QStringList texts;
    // Collects all the report's texts, so the checks do not depend on their position and a failure
    // can print the whole list.
    for (int i = 0; i < report.TextCount(); ++i) texts << report.Text(i);
    EXPECT_TRUE(texts.contains("Sworn Asset Declarations Report")) << texts.join(" | ").toStdString();
    // The label is translated while the page number placeholder in brackets has to survive
    // unchanged, or the report could not fill it in.
    EXPECT_TRUE(texts.contains("Page: [PAGE#]")) << texts.join(" | ").toStdString();

    // The query dialog is translated as it opens.
    QString queriesTab;
    dialogs().onModal([&](QDialog &dialog) {
        // Read while the dialog is open and compared after it has been rejected.
        queriesTab = static_cast<qbe::TKQBE &>(dialog).PageControl1->tabText(1);
        dialog.reject();
    });
    w->DBQbe1->click();
    EXPECT_EQ(queriesTab, "&Queries");

    w->DBQbe1->Kquery(QString());
    EXPECT_GT(w->MainDataSet()->RecordCount(), 0);
    // The grid takes its titles from the fields, so the translated display label has to show up
    // here after the rows are listed.
    EXPECT_EQ(w->DBGFrm->model()->headerData(0, Qt::Horizontal).toString(), "Identification");
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-window-english")).isEmpty());
    w->SpeedButton1Click();
    EXPECT_TRUE(w->ScBFrm->isVisible());
    EXPECT_FALSE(uisupport::saveScreenshot(*w, QStringLiteral("e2e-record-panel-english")).isEmpty());
}

TEST_F(DeclarationWindow, UsersWithoutADocumentKeepTheSpanishTexts)
{
    TFrmNmVelso *w = load();
    ASSERT_NE(w, nullptr);
    // The administrator has no translation document, so the texts built into the window stay as
    // they are. A translation left over from an English session in the same process would show
    // here.
    EXPECT_EQ(w->MMnFrm->findChild<QMenu *>(QStringLiteral("Archivo1"))->title(), "&Archivo");
    EXPECT_EQ(w->LblCodEmpl->text(), "Identificación");
}
