/*
 * Drives the master window through start-up, rights, company changes, error display, grid handling
 * and closing, some tests against a test server and some without one. The usual path is a session,
 * a window, a dataset attached to it, FormCreate to log in and apply the rights, then Kquery to
 * fetch rows. That order matters, because FormCreate reads the session and works on the dataset it
 * finds. The session, the Application instance and the dialog script are shared by the whole
 * process, so tests set them anew for their windows and queue answers before the call that asks.
 */
#include "MasterWindowSuite.h"

#include "support/MessageOf.h"
#include "support/WindowSuite.h"
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsCmbCodigo.h"
#include "controls/PravelDBgrid.h"
#include "data/KDatasetLogList.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "framework/FrmFormaMaestro.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "rtl/UserRegistry.h"
#include "rtl/Utf16.h"

#include <QLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace framework;
using controls::TNavigateBtn;
using testsupport::TestServer;
using uisupport::dialogs;

namespace {

using testsupport::messageOf;

using Buttons = QSet<TNavigateBtn>;
// The full set of nine; the expected sets below are written as this one minus the buttons that a
// right takes away.
const Buttons kAll = {controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast, controls::nbInsert,
                      controls::nbDelete, controls::nbEdit, controls::nbPost, controls::nbCancel};

// Works on its own copy of the set, so kAll stays complete for the next case.
Buttons without(Buttons buttons, std::initializer_list<TNavigateBtn> hidden)
{
    for (TNavigateBtn b : hidden) buttons.remove(b);
    return buttons;
}

// The menu's hand-off through the suite's parameter library, as the menu leaves it.
void leaveParamsHandOff(const QString &text)
{
    // Loaded by full path from the build folder, so PRAVEL_BUILD_DIR must be set. If it is not,
    // the path begins at /lib and the assertion below reports what dlopen found wrong.
    void *library = dlopen((qgetenv("PRAVEL_BUILD_DIR") + "/lib/libParamsLib.so").constData(), RTLD_NOW);
    // A failed ASSERT leaves just this helper; the calling test goes on and then fails on its own
    // checks.
    ASSERT_TRUE(library) << dlerror();
    using SetParams = intptr_t (*)(const char16_t *);
    auto set = reinterpret_cast<SetParams>(dlsym(library, "SetParams"));
    ASSERT_TRUE(set);
    set(rtl::Utf16(text));
    // Gives back only the reference taken above. The library, and the text it holds, stays loaded
    // as long as other code has it open.
    dlclose(library);
}

} // namespace

// Rights applied to a window that was not started: no server needed.
TEST(FormaMaestroRights, NavigatorMenusAndDatasets)
{
    struct Case {
        const char *derechos;
        Buttons navigator;
        bool borrado, borradoRegistro, borradoGeneral, actualizacion;
        bool qbe, readOnly, autoEdit;
        const char *permisos;
    };
    // A rights string is the company digits, a user type letter and nine flags. In "3CSNSSSNNSN"
    // the company is 3, the type C and the flags S N S S S N N S N: the second N takes insert away
    // and gives the permissions SNSSS. The eighth flag, S, shows the group delete menu with its
    // record entry. Type D in the first case has nine N flags and still gets SSSSS, while its
    // group menus stay hidden.
    const Case cases[] = {
        {"12DNNNNNNNNN", kAll, false, false, false, false, true, false, true, "SSSSS"},
        {"3CSNSSSNNSN", without(kAll, {controls::nbInsert}), true, true, false, false, true, false, true, "SNSSS"},
        // Query denied with edit allowed: only insert, delete, post and cancel are left.
        {"1CSSSNSNNNN", without(kAll, {controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast, controls::nbEdit}),
         false, false, false, false, false, false, false, "NSSNN"},
        {"1ANNNSSNNNN", without(kAll, {controls::nbInsert, controls::nbDelete, controls::nbEdit, controls::nbPost, controls::nbCancel}),
         false, false, false, false, true, true, false, "NNNSS"},
        {"2CSSSSSSSSS", kAll, true, true, true, true, true, false, true, "SSSSS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.derechos);
        rtl::Session().gStDerechos = c.derechos;
        // A new window for each case, so what an earlier rights string hid or disabled does not
        // carry over.
        TfrmFormaMaestro window;
        data::SClientDataSet main;
        // Attached before applyRights, which sets ReadOnly on the dataset it finds here.
        window.dtsFrm->setDataSet(&main);
        // A detail of the record panel gets the same rights and joins the audit list.
        data::SClientDataSet detail;
        detail.setSMainTable(QStringLiteral("NM_DETAL"));
        db::DataSource detailSource;
        detailSource.setDataSet(&detail);
        // Being a child of the record panel is what lets applyRights find this navigator, and
        // through its data source the detail dataset.
        auto *detailNavigator = new controls::TKNavegador(window.ScBFrm->widget());
        detailNavigator->setDataSource(&detailSource);
        // Starts with the full set, so a button missing afterwards was taken away by applyRights.
        detailNavigator->setVisibleButtons(kAll);
        window.applyRights();
        EXPECT_EQ(detailNavigator->VisibleButtons(), c.navigator);
        EXPECT_EQ(detail.ReadOnly(), c.readOnly);
        // The audit list is filled by applyRights as well, not by FormCreate alone: this window
        // was not started.
        EXPECT_TRUE(window.auditList()->Contains(&detail));
        EXPECT_EQ(window.KNvgdrFrm->VisibleButtons(), c.navigator);
        EXPECT_EQ(window.BtnNavigator, c.navigator);
        EXPECT_EQ(window.BorradoenGrupo1->menuAction()->isVisible(), c.borrado);
        EXPECT_EQ(window.LogRegistro1->isVisible(), c.borradoRegistro);
        EXPECT_EQ(window.LogGeneral1->isVisible(), c.borradoGeneral);
        EXPECT_EQ(window.ActualizacionenGrupo1->menuAction()->isVisible(), c.actualizacion);
        EXPECT_EQ(window.DBQbe1->isEnabled(), c.qbe);
        EXPECT_EQ(main.ReadOnly(), c.readOnly);
        EXPECT_EQ(window.dtsFrm->AutoEdit(), c.autoEdit);
        // The five letters are the rights after the rules between them. In "1CSSSNSNNNN" the
        // denied query also takes edit and print away, so S S S N S ends as NSSNN.
        EXPECT_EQ(rtl::Session().gStPermisos, c.permisos);
    }
    rtl::Session().clear();
}

// Adds nothing to the suite; it gives these tests a name of their own.
class FormaMaestro : public MasterWindowSuite {};


TEST_F(FormaMaestro, StartsWithTheServersRightsCompaniesAndEngine)
{
    // The host claims every right for company 2, on purpose more than the server grants, so the
    // checks can tell whose word counts.
    session(TestServer::Supervisor, QStringLiteral("2CSSSSSSSSS"));
    TfrmFormaMaestro window;
    ASSERT_TRUE(window.FormCreate());
    const rtl::SessionGlobals &s = rtl::Session();
    EXPECT_EQ(s.gStCodEmpr, "2");
    EXPECT_EQ(s.gStTipoUsuario, "C");
    // Company 2 of this user is "SNSSSNNSN" on the server, whatever the host said.
    EXPECT_EQ(s.gStDerechos, "2CSNSSSNNSN");
    EXPECT_EQ(s.gStPermisos, "SNSSS");
    // The second flag from the server is N, so insert is gone although the host's string allowed
    // it.
    EXPECT_FALSE(window.KNvgdrFrm->VisibleButtons().contains(controls::nbInsert));
    EXPECT_EQ(s.gStMotor, server->isPostgres() ? "PG" : "SQLITE");
    EXPECT_EQ(s.gStDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(window.cmbEmpresa->Codigos(), QStringList({"1", "2"}));
    // Company 2 is second in the list, hence index 1.
    EXPECT_EQ(window.cmbEmpresa->currentIndex(), 1);
    EXPECT_EQ(window.cmbEmpresa->itemText(0), "Minera Andina S.A.");
    EXPECT_EQ(window.pnlPrograma->text(), "KNmVelso");
    EXPECT_TRUE(window.pnlUsuario->text().endsWith(":SUPERV"));
    // Compared with the engine found at start-up, so the check fits both PostgreSQL and SQLite.
    EXPECT_TRUE(window.InfoBde->text().startsWith("    Motor :" + s.gStMotor + "  Base :"));
    EXPECT_TRUE(window.InfoBde->text().endsWith("     Protocolo: DCOM"));
    EXPECT_EQ(window.gSmCantHilos, 4);
    EXPECT_FALSE(window.gBoTraza);
    EXPECT_FALSE(window.gStSvrVersion.isEmpty());
}

TEST_F(FormaMaestro, FirstCompanyWhenTheHostsIsNotInTheList)
{
    // The list has no company 9, so the selector falls back on its first entry.
    session(TestServer::Admin, QStringLiteral("9DSSSSSSSSS"));
    TfrmFormaMaestro window;
    ASSERT_TRUE(window.FormCreate());
    EXPECT_EQ(window.cmbEmpresa->currentIndex(), 0);
    EXPECT_EQ(rtl::Session().gStPermisos, "SSSSS");
}

TEST_F(FormaMaestro, LoginFailures)
{
    struct Case {
        const char *name;
        QString user, password, servidor;
        const char *start; // start of the error
    };
    // The second case points at port 1 of the local machine, where no server is expected, so the
    // connection itself fails. Its message uses bare \r as line break.
    const Case cases[] = {
        {"wrong password", TestServer::Admin, QStringLiteral("mala"), server->address(), "Error al iniciar sesión: "},
        {"no server", TestServer::Admin, TestServer::demoPassword(), QStringLiteral("127.0.0.1:1"),
         "SDCOM DCOMCnction. Non successful connection Server!\r\rComputerName: 127.0.0.1:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session(c.user, QStringLiteral("1DSSSSSSSSS"), false, c.password);
        // Set after session(), so that FormCreate reads the address of this case.
        rtl::Session().gStServidor = c.servidor;
        TfrmFormaMaestro window;
        const QString message = messageOf([&] { window.FormCreate(); });
        // Just the start is compared; what follows it may depend on the server or the system.
        EXPECT_TRUE(message.startsWith(c.start)) << message.toStdString();
    }
    // X is none of the user types A, C and D, and the start is refused even with a valid login.
    session(TestServer::Admin, QStringLiteral("1XSSSSSSSSS"));
    TfrmFormaMaestro window;
    EXPECT_EQ(messageOf([&] { window.FormCreate(); }), "Tipo de Usuario Invalido");
}

TEST_F(FormaMaestro, WithoutMenuSessionTheHandOffAdmitsOnce)
{
    const QString refusal =
        QStringLiteral("No ha ejecutado el programa a través del Menú PRAVEL HCM o el tiempo de sesión ha sido superado.");
    // Each call is a complete start with a new session and window, and no menu session. A start
    // that throws nothing comes back as "<no error>", so a pass and a refusal can be compared
    // alike.
    const auto start = [] {
        session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"), false);
        TfrmFormaMaestro window;
        return messageOf([&] { window.FormCreate(); });
    };
    // Neither a menu session nor a hand-off: this is the refusal that the later steps are measured
    // against.
    EXPECT_EQ(start(), refusal);

    {
        // The block ends this registry object before the start reads the value.
        rtl::UserRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\CoSymUndoAsq"), true));
        registry.WriteString(QStringLiteral("CusVerK"), QStringLiteral("pase-del-menu"));
    }
    EXPECT_EQ(start(), "<no error>");
    rtl::UserRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\CoSymUndoAsq"), false));
    // The start that was let in has emptied the value, which is why the next one is refused.
    EXPECT_EQ(registry.ReadString(QStringLiteral("CusVerK")), "");
    EXPECT_EQ(start(), refusal);

    // The same rule through the second channel, the parameter library: one start is admitted and
    // the text is then used up.
    leaveParamsHandOff(QStringLiteral("pase-del-menu"));
    EXPECT_EQ(start(), "<no error>");
    EXPECT_EQ(start(), refusal);
}

TEST_F(FormaMaestro, BlockedUserIsToldAndTheApplicationEnds)
{
    // The server gives a blocked user no menu session: the hand-off admits the start.
    session(TestServer::Blocked, QStringLiteral("1CSSSSSSSSS"), false);
    // Without it the start would end in the refusal for a missing session, before the block is
    // noticed.
    leaveParamsHandOff(QStringLiteral("pase-del-menu"));
    // Queued first, because FormCreate does not return until the message box is closed.
    dialogs().answer(ui::mrOk);
    TfrmFormaMaestro window;
    window.TituloForma = QStringLiteral("Declaraciones Juradas");
    // A blocked user is reported by a false result and a message box, not by an exception.
    EXPECT_FALSE(window.FormCreate());
    ASSERT_EQ(dialogs().prompts().size(), 1);
    const uisupport::Prompt &box = dialogs().prompts().first();
    EXPECT_TRUE(box.text.startsWith("Pravel\r")) << box.text.toStdString();
    // "Pravel\r" is 7 characters long, so a longer text means that a message follows it.
    EXPECT_GT(box.text.size(), 7);
    EXPECT_EQ(box.caption, "Declaraciones Juradas");
    EXPECT_EQ(box.type, ui::mtError);
    EXPECT_TRUE(rtl::Application::instance().Terminated());
}

TEST_F(FormaMaestro, AllCompaniesHideInsertUntilARealCompanyIsChosen)
{
    session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
    TfrmFormaMaestro window;
    ASSERT_TRUE(window.FormCreate());
    // The code and the caption are kept in two lists, so both get an entry, at index 2. Code 0
    // stands for all companies.
    window.cmbEmpresa->Codigos() << QStringLiteral("0");
    window.cmbEmpresa->addItem(QStringLiteral("Todas"));

    struct Step {
        int index;
        bool insert;
        int tag;
        ui::TColor status;
    };
    // Index 2 is code 0: insert is hidden and Tag becomes 0. Index 1 is company 2, which brings
    // insert back, sets Tag to 2 and colours the status panel clInfoBk. Index 0 is company 1, with
    // Tag 1 and clBtnFace.
    const Step steps[] = {{2, false, 0, ui::clBtnFace}, {1, true, 2, ui::clInfoBk}, {0, true, 1, ui::clBtnFace}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.index);
        window.cmbEmpresa->setCurrentIndex(step.index);
        // The handler is called directly, so the step does not depend on the selector's own
        // signal.
        window.cmbEmpresaChange();
        EXPECT_EQ(window.KNvgdrFrm->VisibleButtons().contains(controls::nbInsert), step.insert);
        EXPECT_EQ(rtl::Application::instance().Tag, step.tag);
        // The colour is compared only for real companies; with Tag 0 it is left unchecked.
        if (step.tag) {
            EXPECT_EQ(window.PD->palette().color(QPalette::Window), ui::toQColor(step.status));
        }
    }
    // The last step ended on company 1, so the panel shows that company's short name.
    EXPECT_EQ(window.pnlEmpresa->text(), "MINANDINA");
}

TEST_F(FormaMaestro, ErrorsGoToTheErrorLibrary)
{
    {
        TfrmFormaMaestro missing;
        // A library name that cannot be loaded; the error text shows it with the lib prefix and
        // the .so ending added.
        missing.errorDisplay().libraryName = QStringLiteral("NoHayErrorLib");
        EXPECT_EQ(messageOf([&] { missing.AppException(rtl::Exception(QStringLiteral("x"))); }),
                  "No se ha sido posible cargar la librería de Errores: libNoHayErrorLib.so.");
        // Through the application's error handling the failure is shown, never thrown on.
        session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
        // FormCreate ties the window to the application's error handling; before it, AppException
        // had to be called by hand.
        ASSERT_TRUE(missing.FormCreate());
        // The answer carries the expected text and waits in the script before the exception is
        // handed over.
        dialogs().answer(ui::mrOk, "No se ha sido posible cargar la librería de Errores: libNoHayErrorLib.so.");
        rtl::Application::instance().HandleException(rtl::Exception(QStringLiteral("x")));
    }
    session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
    TfrmFormaMaestro window;
    window.show();
    ASSERT_TRUE(window.FormCreate());
    rtl::Application::instance().HandleException(rtl::EDatabaseError(QStringLiteral("fallo de prueba")));
    QWidget *shown = nullptr;
    // The error window comes from a library, so it is looked up by object name among the top-level
    // widgets instead of through a type.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmGnMostrarError") && w->isVisible()) shown = w;
    ASSERT_TRUE(shown);
    // Closed so that a later search for a visible window of this name does not find this one.
    shown->close();
}

TEST_F(FormaMaestro, AStandardExceptionOfAClickShowsTheErrorDisplay)
{
    session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
    TfrmFormaMaestro window;
    window.show();
    ASSERT_TRUE(window.FormCreate());
    // click() does nothing on a disabled button, and then the handler would not run.
    window.spbReporte->setEnabled(true);
    // A std::runtime_error, not one of the rtl exceptions: it too must be caught around the click
    // and shown, since an exception must not travel through Qt's event handling.
    window.spbReporte->OnClick = [] { throw std::runtime_error("fallo externo"); };
    window.spbReporte->click();
    QWidget *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmGnMostrarError") && w->isVisible()) shown = w;
    ASSERT_TRUE(shown);
    const auto *message = shown->findChild<QLabel *>(QStringLiteral("LblMensaje"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->text().contains(QStringLiteral("fallo externo"))) << message->text().toStdString();
    shown->close();
    // The window goes on working after the failure.
    int clicks = 0;
    window.spbReporte->OnClick = [&] { ++clicks; };
    window.spbReporte->click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FormaMaestro, ChangedGridColoursAreSavedWhenTheUserAgrees)
{
    TfrmFormaMaestro window;
    dialogs().answerColor(QColor(Qt::red));
    // Red is picked for row A first, then switching the colours off overwrites it. That is why the
    // ini file below holds clInfoBk for both rows and not red.
    window.ColorFilaA1Click();
    window.DesactivarColores1Click();
    EXPECT_TRUE(window.coloursChanged());
    // FormClose asks before it saves, so the yes has to be waiting.
    dialogs().answer(ui::mrYes, QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"));
    window.FormClose();
    rtl::IniFile ini(rtl::PravelPath(QStringLiteral("Version/textos.ini")));
    EXPECT_EQ(ini.ReadString("GRILLA", "ColorFilaA", ""), ui::ColorToString(ui::clInfoBk));
    EXPECT_EQ(ini.ReadString("GRILLA", "ColorFilaB", ""), ui::ColorToString(ui::clInfoBk));
    EXPECT_FALSE(ini.ReadString("GRILLA", "ColorFoco", "").isEmpty());
    window.FormClose(); // nothing changed since: no question
}

TEST_F(FormaMaestro, GridPopupSelectsColumnsAndFormTableToggles)
{
    session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
    TfrmFormaMaestro window;
    // Attaches the query before FormCreate, and the variable keeps it at hand for the checks.
    auto query = declaraciones(window);
    window.show();
    ASSERT_TRUE(window.FormCreate());
    // The grid opens empty, so the rows have to be fetched before the checks that need them.
    window.DBQbe1->Kquery(QString());
    ASSERT_GT(query->RecordCount(), 0);

    QStringList captions;
    const QList<QAction *> items = window.PpMGrilla->actions();
    // The first six entries are the menu's own; from index 6 on there is one entry per field.
    for (QAction *item : items.mid(6)) captions << item->text();
    EXPECT_EQ(captions.size(), query->Fields().Count());
    QStringList sorted = captions;
    // Sorting a copy and comparing it with the original shows that the menu was already in order,
    // upper and lower case treated alike.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(captions, sorted);
    QAction *contrato = *std::find_if(items.begin(), items.end(), [](QAction *a) { return a->text() == "NRO_CONT"; });
    contrato->trigger();
    // Choosing a column in the popup moves the current cell there, so the header of the current
    // column names it.
    EXPECT_EQ(window.DBGFrm->model()->headerData(window.DBGFrm->currentIndex().column(), Qt::Horizontal).toString(), "NRO_CONT");

    // The first click shows the record panel and takes the grid out of the Tab order, so Tab stays
    // among the fields; the second click undoes both.
    window.SpeedButton1Click();
    EXPECT_TRUE(window.ScBFrm->isVisible());
    EXPECT_FALSE(window.DBGFrm->focusPolicy() & Qt::TabFocus);
    window.SpeedButton1Click();
    EXPECT_FALSE(window.ScBFrm->isVisible());
    EXPECT_TRUE(window.DBGFrm->focusPolicy() & Qt::TabFocus);
}

TEST_F(FormaMaestro, PlainScreenshotWithDemoData)
{
    session(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"));
    TfrmFormaMaestro window;
    window.TituloForma = QStringLiteral("Declaraciones Juradas de Bienes y Rentas");
    auto query = declaraciones(window);
    window.resize(1100, 600);
    window.show();
    ASSERT_TRUE(window.FormCreate());
    EXPECT_EQ(query->RecordCount(), 0); // the grid opens empty until the user queries
    window.DBQbe1->Kquery(QString());
    EXPECT_GT(query->RecordCount(), 0);
    EXPECT_FALSE(uisupport::saveScreenshot(window, QStringLiteral("master-plain")).isEmpty());
}

// A 1366-pixel screen at 150 % leaves 910 pixels: at its narrowest the window fits them, the company selector
// narrows and every toolbar control stays whole on the bar.
TEST_F(FormaMaestro, NarrowestFrameFitsAScaledLaptopWithTheToolbarWhole)
{
    session(TestServer::Auditor, QStringLiteral("1ANNNSSNNNN"));
    TfrmFormaMaestro window;
    auto query = declaraciones(window);
    window.show();
    ASSERT_TRUE(window.FormCreate());
    // The larger of the layout's own minimum and the one set on the window: a window can be made
    // no narrower than both allow.
    const int narrowest = window.minimumSizeHint().expandedTo(window.minimumSize()).width();
    // Integer arithmetic: 1366 * 2 = 2732, and 2732 / 3 gives 910.
    EXPECT_LE(narrowest, 1366 * 2 / 3);
    window.resize(narrowest, 600);
    // Makes both layouts place their widgets at once; otherwise the sizes below could still be
    // those from before the resize.
    window.layout()->activate();
    window.PnlMenu->layout()->activate();
    EXPECT_LT(window.cmbEmpresa->width(), 320);
    EXPECT_GE(window.cmbEmpresa->width(), window.cmbEmpresa->minimumWidth());
    // Direct children only, because geometry() is relative to the parent: for a deeper widget it
    // could not be compared with the bar's rectangle.
    for (QWidget *control : window.PnlMenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(window.PnlMenu->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
    }
}

TEST_F(FormaMaestro, AuditorScreenshot)
{
    session(TestServer::Auditor, QStringLiteral("1ANNNSSNNNN"));
    TfrmFormaMaestro window;
    auto query = declaraciones(window);
    window.resize(1100, 600);
    window.show();
    ASSERT_TRUE(window.FormCreate());
    window.DBQbe1->Kquery(QString());
    // Edit, insert and delete are denied while query and print remain, so the rows load but the
    // dataset is read-only.
    EXPECT_EQ(rtl::Session().gStPermisos, "NNNSS");
    EXPECT_TRUE(query->ReadOnly());
    EXPECT_FALSE(uisupport::saveScreenshot(window, QStringLiteral("master-auditor")).isEmpty());
}

TEST(FormaMaestroHandlers, HintsTabKeyAndSizeLimits)
{
    TfrmFormaMaestro window;
    // Placed in the record panel one above the other, so that the Tab key has a next field to go
    // to.
    auto *first = new QLineEdit(window.ScBFrm->widget());
    auto *second = new QLineEdit(window.ScBFrm->widget());
    first->move(0, 0);
    second->move(0, 30);
    window.show();
    // Switches to the record panel, since a field that is not visible cannot take the focus.
    window.SpeedButton1Click();
    QApplication::setActiveWindow(&window);

    // The mouse events are sent by hand, so the test does not depend on where the pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(window.SpeedButton1, &enter);
    EXPECT_EQ(window.PD->text(), "Forma / Tabla");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.SpeedButton1, &leave);
    EXPECT_EQ(window.PD->text(), TfrmFormaMaestro::makersNotice());

    // Set once the window is already up: the hint is read when the pointer enters, not collected
    // beforehand.
    first->setToolTip(QStringLiteral("Primer dato"));
    QCoreApplication::sendEvent(first, &enter);
    EXPECT_EQ(window.PD->text(), "Primer dato");
    QCoreApplication::sendEvent(first, &leave);
    EXPECT_EQ(window.PD->text(), TfrmFormaMaestro::makersNotice());

    // A modal window disables the grids; the grid that had the focus has it back afterwards.
    window.DBGFrm->setFocus();
    QEvent blocked(QEvent::WindowBlocked);
    QCoreApplication::sendEvent(&window, &blocked);
    EXPECT_FALSE(window.DBGFrm->isEnabled());
    // Qt moves the focus off a widget that is disabled, so the window has to remember the grid to
    // give the focus back later.
    EXPECT_NE(window.focusWidget(), window.DBGFrm);
    QEvent unblocked(QEvent::WindowUnblocked);
    QCoreApplication::sendEvent(&window, &unblocked);
    EXPECT_TRUE(window.DBGFrm->isEnabled());
    EXPECT_EQ(window.focusWidget(), window.DBGFrm);

    first->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(first, &tab);
    // Accepted means that the key was handled and is not passed on to the parent as well.
    EXPECT_TRUE(tab.isAccepted());
    EXPECT_EQ(QApplication::focusWidget(), second);

    // Height comes first, then width. The limits are a little smaller than the values given: 700 -
    // 18 = 682 and 900 - 2 = 898.
    window.CambiarTamano(700, 900);
    EXPECT_EQ(window.maximumHeight(), 682);
    EXPECT_EQ(window.maximumWidth(), 898);
    // The same 18 pixels come off here: 500 - 18 = 482.
    window.CambiarAltura(500);
    EXPECT_EQ(window.maximumHeight(), 482);
}

// What start-up reads from the session before it connects (here it cannot connect).
TEST(FormaMaestroSession, HostFilterNamingAFieldAndTheRightsText)
{
    struct Case {
        const char *filtro;
        bool namesField;
    };
    // A field counts in lower case too, as nro_cont for NRO_CONT, and inside a function call. An
    // unknown name or a blank filter does not count.
    const Case cases[] = {
        {"AND nro_cont = 'C1-001'", true},
        {"AND UPPER(EST_VELS) = 'N'", true},
        {"AND OTRO_CAMPO = 1", false},
        {"   ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filtro);
        rtl::Session().clear();
        rtl::Session().gStProtocolo = QStringLiteral("DCOM");
        // Nothing is expected to answer there, so FormCreate fails while connecting; what is
        // checked afterwards was set before that point.
        rtl::Session().gStServidor = QStringLiteral("127.0.0.1:1");
        rtl::Session().gStDerechos = QStringLiteral("12DSSSSSSSSS");
        rtl::Session().gStFiltro = c.filtro;
        TfrmFormaMaestro window;
        db::ClientDataSet local;
        for (const char *name : {"NRO_CONT", "EST_VELS"}) local.FieldDefs().Add(name, db::ftString, 12);
        local.CreateDataSet();
        window.dtsFrm->setDataSet(&local);
        // The data source and the query component each get the dataset, so both refer to the same
        // fields.
        window.DBQbe1->setDataset(&local);
        EXPECT_TRUE(messageOf([&] { window.FormCreate(); }).startsWith("SDCOM DCOMCnction."));
        EXPECT_EQ(window.hostFilterNamesField(), c.namesField);
        // The company is read up to the type letter, so "12D" gives company 12 and type D, not
        // company 1.
        EXPECT_EQ(rtl::Session().gStCodEmpr, "12");
        EXPECT_EQ(rtl::Session().gStCodEmprInicial, "12");
        EXPECT_EQ(rtl::Session().gStTipoUsuario, "D");
        EXPECT_FALSE(rtl::Session().gStUsuaWindows.isEmpty());
        EXPECT_FALSE(window.KNvgdrFrm->ConfirmDelete);
    }
    rtl::Session().clear();
}

// The descendant's handlers of the main dataset keep running behind the master form's rules.
TEST_F(FormaMaestro, MainDatasetHandlersAreChainedBehindTheRights)
{
    session(TestServer::Supervisor, QStringLiteral("2CSSSSSSSSS")); // company 2: insert denied
    TfrmFormaMaestro window;
    auto query = declaraciones(window);
    int edits = 0, inserts = 0;
    // Assigned before FormCreate, which puts the rights check in front of the handlers it finds on
    // the dataset.
    query->BeforeEdit = [&](db::DataSet &) { ++edits; };
    query->BeforeInsert = [&](db::DataSet &) { ++inserts; };
    ASSERT_TRUE(window.FormCreate());
    window.DBQbe1->Kquery(QString());
    ASSERT_GT(query->RecordCount(), 0);

    query->Edit();
    EXPECT_EQ(edits, 1);
    // Leaves edit mode, so that the insert below starts from browsing.
    query->Cancel();
    // The rights check aborts first, so the descendant's own handler is not reached and its count
    // stays at 0.
    EXPECT_THROW(query->Insert(), rtl::EAbort);
    EXPECT_EQ(inserts, 0);
}
