#include "MasterWindowSuite.h"

#include "support/MessageOf.h"
#include "support/Printers.h"
#include "uisupport/RecordingDesktop.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/Pictures.h"
#include "dialogs/FrmGnVornf.h"
#include "framework/ChartMenu.h"
#include "framework/DynamicReportMenu.h"
#include "framework/SuiteLibrary.h"
#include "framework/WordMergeMenu.h"
#include "notes/KNotas.h"
#include "reports/WordMerges.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace framework;
using testsupport::messageOf;

namespace {

// A menu item as the test sees it: caption ("-" for a separator), its picture and whether it shows.
struct Item {
    QString caption;
    QString picture = {};
    bool visible = true;
    bool operator==(const Item &) const = default;
};

// gtest finds this operator for its failure text, so a differing list shows readable items instead
// of bytes. A hidden print entry reads "Imprimir ... [printer] hidden".
std::ostream &operator<<(std::ostream &out, const Item &item)
{
    return out << item.caption.toStdString() << " [" << item.picture.toStdString() << "]" << (item.visible ? "" : " hidden");
}

const QStringList kPictures = {"copiar", "pegar", "cortar", "tinyqbe", "lista", "presentacion", "confprint",
                               "printer", "ayuda", "excel", "TKAccessExport", "correo", "reportes", "graficas",
                               "word", "sumatoria", "calculadora"};

// The name of the picture the icon shows, of the pictures the menus use; empty for none.
QString pictureOf(const QAction &action)
{
    if (action.icon().isNull()) return {};
    // An icon doesn't tell which picture it was made from, so the pixels are compared: icon and
    // candidates are both rendered at 16 x 16, because images of different sizes never compare
    // equal.
    const QImage shown = action.icon().pixmap(16, 16).toImage();
    for (const QString &name : kPictures)
        if (shown == controls::picture(name, QSize(16, 16)).toImage()) return name;
    // An icon outside kPictures gives "?" and not an empty name, so it can't pass for an item
    // without a picture. A picture new to the menus has to be added to that list.
    return QStringLiteral("?");
}

QList<Item> itemsOf(const QMenu &menu)
{
    // Hidden actions stay in the list with visible set to false; a test therefore has to expect
    // them in their place.
    QList<Item> items;
    for (const QAction *action : menu.actions())
        items.append({action->isSeparator() ? QStringLiteral("-") : action->text(), pictureOf(*action), action->isVisible()});
    return items;
}

QStringList captions(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The entries that stay whatever is saved. They fix the indexes the tests trigger: 1 deletes, 2
// edits, 3 is the separator before the saved entries, and 4 is the first of those.
const QStringList kFixed = {"&Insertar", "&Eliminar", "E&ditar"};

// The calls the stand-in chart library noted.
QStringList chartCalls()
{
    // RTLD_NOLOAD gives a handle only if the library is already in memory. A fresh load would
    // start with an empty log and hide that the window had never called it.
    void *library = dlopen(PRAVEL_STANDIN_FOLDER "/libChartLib.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return {};
    using Calls = const char16_t *(*)();
    const auto calls = reinterpret_cast<Calls>(dlsym(library, "StandInCalls"));
    // The characters belong to a string inside the library, so they are copied before the handle
    // is given back.
    const QString text = calls ? QString::fromUtf16(calls()) : QString();
    dlclose(library);
    // Splitting an empty text would give a list with one empty entry, not an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

// Where the suite's libraries are looked for during a test.
class LibraryFolder {
public:
    // The folder is a setting shared by the whole process. The destructor clears it and doesn't
    // bring back an earlier value, so these objects must not be nested.
    explicit LibraryFolder(const QString &folder) { SuiteLibrary::searchFolder() = folder; }
    ~LibraryFolder() { SuiteLibrary::searchFolder().clear(); }
};

// Holds one window and its query per test. The window exists before the session does, and nothing
// is started until a test calls start().
class MenusToolbar : public MasterWindowSuite {
protected:
    // A started window on the declarations of company 1, as the administrator.
    void start(const QString &derechos = QStringLiteral("1DSSSSSSSSS"))
    {
        // The order counts: the session first, then the query and the title, since FormCreate
        // works with what it finds configured.
        session(TestServer::Admin, derechos);
        query = declaraciones(window);
        window.TituloForma = QStringLiteral("Declaraciones Juradas");
        // A failed ASSERT leaves only this helper and the test body still runs on, so later
        // failures may merely follow from this one.
        ASSERT_TRUE(window.FormCreate());
    }
    // The first click on the query by example button, its dialog closed unanswered.
    void queryOnce()
    {
        // The handler is set before the click because the dialog is modal: Click() doesn't return
        // until something has closed it.
        uisupport::dialogs().onModal([](QDialog &qbe) { qbe.reject(); });
        window.DBQbe1->Click();
    }

    // A chart saved through the stand-in library without the window knowing.
    void saveChartBehindTheMenusBack()
    {
        // Calling the exported function directly adds the row while the window's menu hears
        // nothing of it. The library numbers a chart as the program's row count plus one, so the
        // first is "Cubo 1".
        void *library = dlopen(PRAVEL_STANDIN_FOLDER "/libChartLib.so", RTLD_NOW);
        ASSERT_TRUE(library) << dlerror();
        const auto create = reinterpret_cast<suite::FGenerarGrafica>(dlsym(library, "FGenerarGrafica"));
        ASSERT_TRUE(create);
        create(0, window.DCOMCnction, query.get(), u"ADMIN", u"KNmVelso");
        dlclose(library);
    }

    // Declared before the query, so it is destroyed after it: the query goes while the connection
    // it was given still exists.
    TfrmFormaMaestro window;
    std::unique_ptr<data::SClientDataSet> query;
};

TEST_F(MenusToolbar, StaticMenusInOrderWithCaptionsAndPictures)
{
    start();
    QStringList bar;
    // InfoBde is recognised by its pointer and listed under a fixed word, which keeps its own
    // caption out of this comparison.
    for (const QAction *top : window.MMnFrm->actions()) bar << (top == window.InfoBde ? QStringLiteral("InfoBde") : top->text());
    EXPECT_EQ(bar, QStringList({"&Archivo", "&Edición", "E&xportar", "Herramientas", "&Parámetros", "?", "InfoBde"}));

    struct Menu {
        const char *caption;
        QList<Item> items;
    };
    // An item given by caption alone is expected visible and without a picture; {"-", "", false}
    // is a hidden separator.
    const Menu menus[] = {
        {"&Archivo",
         {{"Presentacion Preliminar", "presentacion", false}, {"Preparar Página ...", "confprint", false},
          {"Imprimir ...", "printer", false}, {"Generar Reportes"}}},
        {"&Edición",
         {{"Cortar Registro", "cortar"}, {"Copiar Registro", "copiar"}, {"Pegar Registro", "pegar"}, {"-"},
          {"QBE", "tinyqbe"}, {"Tabla", "lista"}, {"-"}, {"Borrado en Grupo"}, {"Actualizacion en Grupo"}}},
        {"E&xportar", {{"Texto"}, {"XML"}, {"&Exportar a Excel", "excel"}, {"Exportar a MS Acces&s", "TKAccessExport"}}},
        {"Herramientas",
         {{"&Correo", "correo"}, {"-"}, {"&Reportes", "reportes"}, {"&Graficas", "graficas"}, {"Combinación con &Word", "word"}, {"-"},
          {"&Sumatoria Columna", "sumatoria"}, {"Calculadora", "calculadora"}}},
        {"&Parámetros", {{"Vorn&Flags"}, {"Librerías Vinculadas"}}},
        {"?", {{"Ayuda", "ayuda"}, {"-", "", false}, {"Calculadora", "calculadora", false}, {"-"}, {"Acerca de Pravel"}}},
    };
    for (const Menu &menu : menus) {
        SCOPED_TRACE(menu.caption);
        const QMenu *found = nullptr;
        for (const QAction *top : window.MMnFrm->actions())
            if (top->text() == QString::fromUtf8(menu.caption)) found = top->menu();
        ASSERT_TRUE(found);
        EXPECT_EQ(itemsOf(*found), menu.items);
    }
    EXPECT_EQ(captions(*window.BorradoenGrupo1), QStringList({"Log Registro", "Log General"}));
    EXPECT_EQ(captions(*window.ActualizacionenGrupo1), QStringList({"Log Registro", "Log General"}));
}

TEST_F(MenusToolbar, ToolbarButtonsWithTheirHints)
{
    start();
    QList<std::pair<QString, QString>> buttons;
    auto *bar = window.PnlMenu->layout();
    for (int i = 0; i < bar->count(); ++i) {
        // Layout entries without a widget, such as spacers, give null here and are skipped, so
        // only buttons count for the order.
        auto *button = qobject_cast<QToolButton *>(bar->itemAt(i)->widget());
        if (!button) continue;
        buttons.append({button->objectName(), button->toolTip()});
        if (auto *speed = qobject_cast<ui::SpeedButton *>(button)) {
            EXPECT_EQ(speed->size(), QSize(28, 28)) << speed->objectName().toStdString();
            EXPECT_TRUE(speed->flat()) << speed->objectName().toStdString();
        }
    }
    // The pairs stand in layout order. The hint of NotasPravel contains the title that start()
    // sets before FormCreate.
    const QList<std::pair<QString, QString>> expected = {
        {"SpeedButton1", "Forma / Tabla"},          {"spbReporte", "Imprimir Reporte"},
        {"SpBAyuda", "Combinación con Word"},       {"SpdBttnCorreo", "Correo Electrónico"},
        {"SpeedButton2", "Copiar Registro"},        {"SpeedButton4", "Pegar Registro"},
        {"spbPreview", "Presentación Preliminar"},  {"SpdBttnGraph", "Cubo / Gráficas"},
        {"SpdBttnReportes", "Reportes Dinámicos"},
        {"SpExportaExcel", "Exportar Excel"},       {"DBQbe1", "Query By Example"},
        {"NotasPravel", "Notas Declaraciones Juradas"}, {"SpFiltroFecha", "Seleccionar X Fecha Auditoria"},
        {"spAccessExport", "Exportar MS Access"},   {"TBtnFiltro", "Ejecutar Filtros"},
    };
    EXPECT_EQ(buttons, expected);
}

// Rights applied to a window that was not started: no server needed.
TEST(MenusToolbarRights, WithoutThePrintRightTheRunTimeItemsFollowTheirButtons)
{
    struct Case {
        const char *derechos;
        bool print;
    };
    // The fifth flag after the type letter is print: "1C" + "SSSSNSSSS" denies just that one. The
    // letter is C because a D user is granted print whatever the flags say.
    for (const Case &c : {Case{"1CSSSSNSSSS", false}, Case{"1CSSSSSSSSS", true}}) {
        SCOPED_TRACE(c.derechos);
        rtl::Session().gStDerechos = c.derechos;
        TfrmFormaMaestro window;
        // Rights come first and the run-time entries second, so the entries have to come out in
        // the state their buttons already have.
        window.applyRights();
        window.buildDynamicEntries();
        for (const ui::SpeedButton *button :
             {window.SpdBttnGraph, window.SpdBttnReportes, window.SpBAyuda, window.SpExportaExcel, window.spAccessExport})
            EXPECT_EQ(button->isEnabled(), c.print) << button->objectName().toStdString();
        for (const QAction *item : {window.ExportaraExcel1, window.ExportaraMSAccess1, window.Graficas->Menu()->menuAction(),
                                    window.ReportesDinamicos->Menu()->menuAction(), window.CombinacionWord->Menu()->menuAction()})
            EXPECT_EQ(item->isEnabled(), c.print) << item->text().toStdString();
        // Mail is no printing.
        EXPECT_TRUE(window.SpdBttnCorreo->isEnabled());
        EXPECT_TRUE(window.Correo1->isEnabled());
    }
    // The session is global; left filled, it would reach the next test.
    rtl::Session().clear();
}

TEST_F(MenusToolbar, SavedChartsAndMergesAreListedFromTheFirstQueryAndAfterEachChange)
{
    start();
    LibraryFolder standIn(QStringLiteral(PRAVEL_STANDIN_FOLDER));
    QTemporaryDir files;
    // The merge and the first chart are stored before any query, so the two checks that follow
    // show that stored rows alone don't fill the menus.
    reports::WordMerges(window.DCOMCnction, QStringLiteral("KNmVelso"), TestServer::Admin)
        .Save(QStringLiteral("Cartas"), files.filePath("p.docx"), files.filePath("d.txt"), QStringLiteral("COD_EMPL,"));
    saveChartBehindTheMenusBack();
    QMenu &charts = *window.Graficas->Menu();
    QMenu &merges = *window.CombinacionWord->Menu();
    EXPECT_EQ(captions(charts), kFixed);
    EXPECT_EQ(captions(merges), kFixed);

    queryOnce();
    EXPECT_EQ(captions(charts), kFixed + QStringList({"-", "&1 Cubo 1"}));
    EXPECT_EQ(captions(merges), kFixed + QStringList({"-", "&1 Cartas", "Documento &Combinado"}));

    // The button creates; the list follows each call of the library.
    window.SpdBttnGraph->click();
    EXPECT_EQ(captions(charts), kFixed + QStringList({"-", "&1 Cubo 1", "&2 Cubo 2"}));
    // Index 5 is "&2 Cubo 2": three fixed entries, the separator at 3, and "Cubo 1" at 4. The log
    // must therefore show chart number 2.
    charts.actions().at(5)->trigger();
    charts.actions().at(2)->trigger(); // the stand-in has no edit function: skipped without a word
    charts.actions().at(1)->trigger();
    EXPECT_EQ(captions(charts), kFixed);
    // Only the last three calls are compared, as the chart saved directly at the beginning may
    // stand before them in the log.
    const QStringList calls = chartCalls();
    EXPECT_EQ(calls.mid(calls.size() - 3), QStringList({"FGenerarGrafica QryNmVelso ADMIN KNmVelso",
                                                        "FAbrirGraficaDinamica 2 KNmVelso",
                                                        "FEliminarGraficaDinamica KNmVelso"}));
    // Later queries do not read the lists again.
    saveChartBehindTheMenusBack();
    queryOnce();
    EXPECT_EQ(captions(charts), kFixed);
    // Removes the row just saved, so that the program is left without charts.
    charts.actions().at(1)->trigger();
}

TEST_F(MenusToolbar, AMissingLibraryGivesItsTextAndTheCursorBack)
{
    start();
    QTemporaryDir empty;
    LibraryFolder nowhere(empty.path());
    struct Case {
        const char *name;
        std::function<void()> click;
        const char *message;
    };
    const Case cases[] = {
        {"chart button", [&] { window.Graficas->create(); },
         "No se ha sido posible cargar la librería Gráficos: libChartLib.so."},
        {"chart entry", [&] { window.Graficas->open(1); }, "No se ha sido posible cargar la librería Gráficos: libChartLib.so."},
        {"mail", [&] { window.SpdBttnCorreoClick(); }, "No se ha sido posible cargar la librería de Correos: libMailLib.so."},
        {"report manager", [&] { window.GenerarReportes1Click(); },
         "No se ha sido posible cargar la librería de Reportes: libReportManager.so."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The call has to leave no override cursor at all: it must drop this one as well as any it
        // sets itself, or the application would keep showing the wait cursor after the message.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        EXPECT_EQ(messageOf(c.click), QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(MenusToolbar, TheCalculatorOfTheIniFileOrTheFirstFound)
{
    start();
    uisupport::RecordingDesktop desktop;
    const QString ini = rtl::PravelPath(QStringLiteral("Version/textos.ini"));
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QTemporaryDir bin;
    const QString calculator = bin.filePath(QStringLiteral("galculator"));
    {
        QFile program(calculator);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        // The search is for a program that can be run, so the file needs the execute permission
        // besides a name that is looked for.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char *name;
        QString configured;
        QByteArray searchPath;
        QString program;
        QStringList arguments;
    };
    // Quotes group an argument and are not passed on: --modo "científica" gives two arguments. An
    // empty setting leads to the search, whose path holds only the temporary folder, so a
    // calculator installed on the machine can't be found first.
    const Case cases[] = {
        {"configured with an argument", QStringLiteral("/opt/calc/bin/calc --modo \"científica\""), path,
         QStringLiteral("/opt/calc/bin/calc"), {"--modo", "científica"}},
        {"first found on the path", QString(), bin.path().toUtf8(), calculator, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rtl::IniFile(ini).WriteString(QStringLiteral("PROGRAMAS"), QStringLiteral("Calculadora"), c.configured);
        qputenv("PATH", c.searchPath);
        desktop.started.clear();
        window.Calculadora2->trigger();
        ASSERT_EQ(desktop.started.size(), 1);
        EXPECT_EQ(desktop.started[0].program, c.program);
        EXPECT_EQ(desktop.started[0].arguments, c.arguments);
    }
    // None at all: the user is told, nothing is started.
    QTemporaryDir nothing;
    qputenv("PATH", nothing.path().toUtf8());
    desktop.started.clear();
    // Queued before the trigger, since the message waits for its answer. The setting is still
    // empty from the last case.
    uisupport::dialogs().answer(ui::mrOk);
    window.Calculadora2->trigger();
    // Put back before the checks, because a failed ASSERT would leave the test with PATH still
    // changed.
    qputenv("PATH", path);
    EXPECT_TRUE(desktop.started.isEmpty());
    ASSERT_FALSE(uisupport::dialogs().prompts().isEmpty());
    EXPECT_TRUE(uisupport::dialogs().prompts().last().text.startsWith("No se encontró una calculadora"));
    QFile::remove(ini);
}

TEST_F(MenusToolbar, FlagsListTheProgramsVariables)
{
    start();
    // The demo program has the variables DJAVISO and DJDIASP.
    EXPECT_EQ(TfrmFormaMaestro::flagVariables(), QStringList({"DJAVISO", "DJDIASP"}));
    ASSERT_TRUE(window.MnuIGnVornf->isEnabled());
    // Stays at -1 if the dialog never opens, which no record count can equal.
    int rows = -1;
    uisupport::dialogs().onModal([&rows](QDialog &shown) {
        // The cast is unchecked: it holds only while this menu item opens no other dialog first.
        auto &flags = static_cast<dialogs::TFrmGnVornf &>(shown);
        EXPECT_EQ(flags.windowTitle(), "Vornflags asociados al proceso");
        rows = flags.QryGnVornf->RecordCount();
    });
    window.MnuIGnVornf->trigger();
    EXPECT_EQ(rows, 3);
}
