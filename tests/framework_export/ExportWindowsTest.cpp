// The export, help, About and wait windows on a dataset of the test's own: no server needed.
#include "ExportFiles.h"

#include "support/PrivateHome.h"
#include "support/Printers.h"
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsListCodigo.h"
#include "controls/Pictures.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "framework/ExcelExport.h"
#include "framework/FrmEspera.h"
#include "framework/FrmExcelex.h"
#include "framework/DynamicReportMenu.h"
#include "framework/FrmFormaMaestro.h"
#include "framework/FrmGnAcerc.h"
#include "framework/HelpDocument.h"
#include "framework/KAccessExport.h"
#include "framework/WordMergeMenu.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "rtl/SessionGlobals.h"
#include "ui/SpeedButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace framework;
using exporttest::cell;
using uisupport::dialogs;

namespace {

// Employees with every kind of column the exports treat apart.
class Empleados {
public:
    // Works in a fixed order: definitions, one field per definition, labels and formats, the
    // calculated field, then CreateDataSet and the two rows. The fields must exist before
    // FieldByName can find them, and the calculated one comes last, which the expected column
    // lists rely on.
    Empleados()
    {
        // The database export uses the object name as its table name: CREATE TABLE CdsEmpleados.
        data.setObjectName(QStringLiteral("CdsEmpleados"));
        db::FieldDefs &defs = data.FieldDefs();
        defs.Add(QStringLiteral("COD_EMPL"), db::ftFloat);
        defs.Add(QStringLiteral("NOM_EMPL"), db::ftString, 40);
        defs.Add(QStringLiteral("COD_CCOS"), db::ftSmallint);
        defs.Add(QStringLiteral("SUE_BASI"), db::ftFloat).Currency = true;
        defs.Add(QStringLiteral("FEC_INGR"), db::ftDate);
        defs.Add(QStringLiteral("ACT_HORA"), db::ftDateTime);
        defs.Add(QStringLiteral("ACT_USUA"), db::ftString, 8);
        defs.Add(QStringLiteral("ACT_ESTA"), db::ftString, 1);
        defs.Add(QStringLiteral("CAS_CONT"), db::ftString, 1);
        defs.Add(QStringLiteral("IND_ACTI"), db::ftBoolean);
        defs.Add(QStringLiteral("FOT_EMPL"), db::ftBlob);
        defs.Add(QStringLiteral("OBS_EMPL"), db::ftMemo);
        for (const db::FieldDef &def : defs.items()) def.CreateField(&data, &data);
        data.FieldByName(QStringLiteral("NOM_EMPL"))->setDisplayLabel(QStringLiteral("Nombre"));
        data.FieldByName(QStringLiteral("SUE_BASI"))->setDisplayFormat(QStringLiteral("#,##0.00"));
        // A hidden column: none of the expected offers contain it, yet TKAccessExport writes it
        // when it is named outright.
        data.FieldByName(QStringLiteral("OBS_EMPL"))->setVisible(false);
        data.CreateField(QStringLiteral("DtfNombreCompleto"), db::ftString, 60, db::fkCalculated, &data)
            ->setDisplayLabel(QStringLiteral("Nombre completo"));
        // The " *" suffix tells a calculated cell from a plain name cell when the spreadsheet is
        // read back.
        data.OnCalcFields = [](db::DataSet &d) {
            d.FieldByName(QStringLiteral("DtfNombreCompleto"))->setAsString(d.FieldByName(QStringLiteral("NOM_EMPL"))->AsString() + " *");
        };
        data.CreateDataSet();
        // Values go by position, twelve in the order of the definitions, with none for the
        // calculated field. This row fills each stored column, including a two-byte blob.
        data.AppendRecord({10456789.0, QStringLiteral("Carlos Quispe"), 10, 4500.5, rtl::DateTime::encode(2024, 3, 15),
                           rtl::DateTime::encode(2025, 1, 2, 9, 30), QStringLiteral("ADMIN"), QStringLiteral("A"),
                           QStringLiteral("N"), true, QByteArray("\x01\x02", 2), QStringLiteral("nota")});
        // The second row brings the nulls, in ACT_HORA, FOT_EMPL and OBS_EMPL, so the exports meet
        // empty values too.
        data.AppendRecord({20567890.0, QStringLiteral("Ana Flores"), 20, 3200.0, rtl::DateTime::encode(2023, 11, 2),
                           rtl::Variant::null(), QStringLiteral("SUPERV"), QStringLiteral("M"), QStringLiteral("S"), false,
                           rtl::Variant::null(), rtl::Variant::null()});
        // Appending leaves the cursor on the last row; the tests start from row 1.
        data.First();
    }
    db::ClientDataSet data;
};

// Each test starts with a clean dialog script and must have used up its answers by the end: a
// count above zero in TearDown means that a window the test expected did not ask. The temporary
// folder is deleted together with the fixture.
class ExportWindows : public testing::Test {
protected:
    void SetUp() override { dialogs().reset(); }
    void TearDown() override { EXPECT_EQ(dialogs().pending(), 0); }
    QTemporaryDir folder;
    testsupport::PrivateHome home;
};

// Asks IsOffered about one field at a time and keeps the dataset's order, so comparing the result
// checks order as well as membership.
QStringList offered(const QString &tipoUsuario, bool onlyData)
{
    Empleados empleados;
    QStringList names;
    for (const db::Field *field : empleados.data.Fields())
        if (TFrmExcelex::IsOffered(*field, tipoUsuario, onlyData)) names << field->FieldName();
    return names;
}

} // namespace

TEST_F(ExportWindows, ColumnRuleByUserType)
{
    const QStringList common{"COD_EMPL", "NOM_EMPL", "COD_CCOS", "SUE_BASI", "FEC_INGR"};
    // Expected for user type A alone; the lists of C and D go without them.
    const QStringList stamps{"ACT_HORA", "ACT_USUA", "ACT_ESTA"};
    struct Case {
        const char *tipo;
        bool onlyData;
        QStringList expected;
    };
    // Type A on a spreadsheet gets 5 common columns, 3 stamps and 3 more, 11 in total. With
    // onlyData the calculated column drops out, which leaves 10. FOT_EMPL and OBS_EMPL are in none
    // of the lists.
    const Case cases[] = {
        {"A", false, common + stamps + QStringList{"CAS_CONT", "IND_ACTI", "DtfNombreCompleto"}},
        {"C", false, common + QStringList{"CAS_CONT", "IND_ACTI", "DtfNombreCompleto"}},
        {"D", false, common + QStringList{"CAS_CONT", "IND_ACTI", "DtfNombreCompleto"}},
        {"A", true, common + stamps + QStringList{"CAS_CONT", "IND_ACTI"}},
        {"C", true, common + QStringList{"CAS_CONT", "IND_ACTI"}},
    };
    for (const Case &c : cases) {
        // The cases share one EXPECT line, so without this trace a failure would not tell which
        // user type or output it came from.
        SCOPED_TRACE(std::string(c.tipo) + (c.onlyData ? " database file" : " spreadsheet"));
        EXPECT_EQ(offered(QString::fromLatin1(c.tipo), c.onlyData), c.expected);
    }
}

TEST_F(ExportWindows, SelectionWindowMovesColumnsBothWays)
{
    Empleados empleados;
    TFrmExcelex window;
    QStringList chosen;
    // The window is modal, so PStGn_CamposExp does not return until it closes. The clicks and
    // checks therefore run in this callback, set beforehand, and chosen carries the result out
    // through the reference capture.
    dialogs().onModal([&](QDialog &dialog) {
        auto &w = static_cast<TFrmExcelex &>(dialog);
        EXPECT_EQ(w.windowTitle(), "Pravel HCM - Exportar Excel");
        // Index 1 is NOM_EMPL, the second field offered: the list shows the display label, while
        // Codigos() holds field names.
        EXPECT_EQ(w.LstCdgDatos->item(1)->text(), "Nombre");
        // Rows 1 and 3 are not neighbours, which shows that a split selection moves as a whole and
        // keeps its order.
        w.LstCdgDatos->item(1)->setSelected(true);
        w.LstCdgDatos->item(3)->setSelected(true);
        w.SpdBttnAsociaUno->click();
        EXPECT_EQ(w.LstCdgSeleccion->Codigos(), QStringList({"NOM_EMPL", "SUE_BASI"}));
        EXPECT_EQ(w.LstCdgSeleccion->count(), 2);
        // A double click (which selects the item) moves it back, to the end of the available list.
        for (int i = 0; i < 2; ++i) {
            // Index 0 both times: once NOM_EMPL has moved out, SUE_BASI takes its place. Emitting
            // the signal by hand selects nothing, hence setSelected first.
            w.LstCdgSeleccion->item(0)->setSelected(true);
            emit w.LstCdgSeleccion->itemDoubleClicked(w.LstCdgSeleccion->item(0));
        }
        EXPECT_TRUE(w.LstCdgSeleccion->Codigos().isEmpty());
        EXPECT_EQ(w.LstCdgDatos->Codigos().mid(w.LstCdgDatos->count() - 2), QStringList({"NOM_EMPL", "SUE_BASI"}));
        w.SpdBttnAsociaTodo->click();
        EXPECT_EQ(w.LstCdgDatos->count(), 0);
        // One column goes back alone and the rest together, so both return buttons are covered
        // before the list is filled again.
        w.LstCdgSeleccion->item(0)->setSelected(true);
        w.SpdBttnDisponerUno->click();
        w.SpdBttnDisponerTodo->click();
        EXPECT_EQ(w.LstCdgSeleccion->count(), 0);
        w.SpdBttnAsociaTodo->click();
        w.resize(560, 400);
        uisupport::saveScreenshot(w, QStringLiteral("export-column-selection"));
        // Read while the window is still open, just before the click that closes it.
        chosen = w.SelectedFields();
        w.BitBtn2->click();
    });
    window.PStGn_CamposExp(&empleados.data, QStringLiteral("A"));
    // The same 11 columns that the rule gives user type A for a spreadsheet, stamps and calculated
    // column included.
    EXPECT_EQ(chosen.size(), 11);
    // Closed with "&Cerrar": no file was asked for.
    EXPECT_EQ(dialogs().prompts().size(), 1);
}

TEST_F(ExportWindows, SpreadsheetKeepsTypesFormatsAndLayout)
{
    Empleados empleados;
    const QString file = folder.filePath(QStringLiteral("empleados.xlsx"));
    // Columns follow this list, not the dataset: NOM_EMPL is column 0 and COD_EMPL column 1,
    // although the dataset holds them the other way round.
    TScExcelExport::Exportar(empleados.data,
                             {"NOM_EMPL", "COD_EMPL", "SUE_BASI", "COD_CCOS", "FEC_INGR", "ACT_HORA", "IND_ACTI", "DtfNombreCompleto"},
                             file);
    const QJsonObject sheet = exporttest::readSheet(file);
    const QJsonArray rows = sheet["rows"].toArray();
    // One header row and two employees. ASSERT stops the test here and prints the sheet, since the
    // cell checks below need the three rows.
    ASSERT_EQ(rows.size(), 3) << QJsonDocument(sheet).toJson().toStdString();
    EXPECT_EQ(cell(sheet, 0, 0)["value"].toString(), "Nombre");
    EXPECT_TRUE(cell(sheet, 0, 0)["bold"].toBool());
    // FEC_INGR was given no display label, so its field name serves as the header.
    EXPECT_EQ(cell(sheet, 0, 4)["value"].toString(), "FEC_INGR");
    EXPECT_EQ(cell(sheet, 1, 0)["value"].toString(), "Carlos Quispe");
    EXPECT_EQ(cell(sheet, 1, 0)["type"].toString(), "s");
    EXPECT_FALSE(cell(sheet, 1, 0)["bold"].toBool());
    // The code must arrive as a number, not as text that looks like one. SUE_BASI also brings
    // along the display format set on its field.
    EXPECT_EQ(cell(sheet, 1, 1)["type"].toString(), "n");
    EXPECT_EQ(cell(sheet, 1, 1)["value"].toDouble(), 10456789.0);
    EXPECT_EQ(cell(sheet, 1, 2)["value"].toDouble(), 4500.5);
    EXPECT_EQ(cell(sheet, 1, 2)["format"].toString(), "#,##0.00");
    EXPECT_EQ(cell(sheet, 2, 3)["value"].toInt(), 20);
    // An ftDate value reads back as midnight and its format shows the day alone, while the
    // ftDateTime column beside it keeps 09:30.
    EXPECT_TRUE(cell(sheet, 1, 4)["date"].toBool());
    EXPECT_EQ(cell(sheet, 1, 4)["value"].toString(), "2024-03-15T00:00:00");
    EXPECT_EQ(cell(sheet, 1, 4)["format"].toString(), "dd/mm/yyyy");
    EXPECT_EQ(cell(sheet, 1, 5)["value"].toString(), "2025-01-02T09:30:00");
    EXPECT_EQ(cell(sheet, 1, 5)["format"].toString(), "dd/mm/yyyy hh:mm:ss");
    // The null ACT_HORA of the second employee gives an empty cell, not a zero date.
    EXPECT_TRUE(cell(sheet, 2, 5)["value"].isNull());
    EXPECT_EQ(cell(sheet, 1, 6)["type"].toString(), "b");
    EXPECT_EQ(cell(sheet, 1, 7)["value"].toString(), "Carlos Quispe *");
    // With A2 as the first cell that scrolls, row 1 stays in view. The filter covers the 8
    // columns, A to H, and the 3 rows.
    EXPECT_EQ(sheet["freeze"].toString(), "A2");
    EXPECT_EQ(sheet["filter"].toString(), "A1:H3");
    // The name column is as wide as its longest text, wider than the narrow code column.
    EXPECT_GT(sheet["widths"]["A"].toDouble(), sheet["widths"]["D"].toDouble());
}

TEST_F(ExportWindows, DatabaseFileLeavesOutColumnsWithoutAType)
{
    Empleados empleados;
    const QStringList campos{"COD_EMPL", "NOM_EMPL", "COD_CCOS", "SUE_BASI", "FEC_INGR", "ACT_HORA", "IND_ACTI",
                             "FOT_EMPL", "OBS_EMPL", "DtfNombreCompleto"};
    // Ten fields are asked for and 8 come out: the boolean IND_ACTI and the calculated
    // DtfNombreCompleto are skipped. A string keeps its length, as in VARCHAR (40), and both date
    // kinds become DATETIME.
    EXPECT_EQ(TKAccessExport::CreateTable(empleados.data, campos),
              "CREATE TABLE CdsEmpleados (COD_EMPL DOUBLE,NOM_EMPL VARCHAR (40),COD_CCOS SMALLINT,SUE_BASI DOUBLE,"
              "FEC_INGR DATETIME,ACT_HORA DATETIME,FOT_EMPL LONGBINARY,OBS_EMPL MEMO)");

    bool calculated = false;
    // A probe in place of the first handler: calculated turns true if the export lets it run while
    // it walks the rows.
    empleados.data.OnCalcFields = [&](db::DataSet &) { calculated = true; };
    // Starting on row 2 shows that the export goes back for the first employee instead of
    // beginning at the current row.
    empleados.data.Next();
    TKAccessExport access;
    access.SetDataset(&empleados.data);
    access.SetFields(campos);
    const QString file = folder.filePath(QStringLiteral("empleados.sqlite"));
    // Queued before the call, because ExportarDataSet asks for the file name while it runs.
    dialogs().answerFile(file);
    access.ExportarDataSet();
    EXPECT_EQ(dialogs().prompts().first().filter, "Base de Datos SQLite (*.sqlite)|*.sqlite");
    // Asks SQLite which columns the table really has, apart from the SQL text checked above.
    const QStringList columns = exporttest::sqliteRows(file, QStringLiteral("SELECT name FROM pragma_table_info('CdsEmpleados')"));
    EXPECT_FALSE(columns.contains("IND_ACTI"));
    EXPECT_EQ(columns.size(), 8);
    // length() turns the blob into its size, 2 bytes. The three nulls of the second employee come
    // back as empty text between the bars.
    EXPECT_EQ(exporttest::sqliteRows(file, QStringLiteral("SELECT COD_EMPL, NOM_EMPL, COD_CCOS, SUE_BASI, FEC_INGR, "
                                                           "ACT_HORA, length(FOT_EMPL), OBS_EMPL FROM CdsEmpleados")),
              QStringList({"10456789.0|Carlos Quispe|10|4500.5|2024-03-15 00:00:00|2025-01-02 09:30:00|2|nota",
                           "20567890.0|Ana Flores|20|3200.0|2023-11-02 00:00:00|||"}));
    // The handlers are back and the source is on its first row.
    EXPECT_FALSE(calculated);
    ASSERT_TRUE(empleados.data.OnCalcFields);
    // Row 1, not row 2 where the cursor stood before the call: the earlier position is not
    // restored.
    EXPECT_EQ(empleados.data.RecNo(), 1);
    EXPECT_FALSE(empleados.data.ControlsDisabled());
}

TEST_F(ExportWindows, DatabaseFileFailureLeavesNoFileAndTheSourceAsItWas)
{
    Empleados empleados;
    TKAccessExport access;
    access.SetDataset(&empleados.data);
    access.SetFields({"IND_ACTI"}); // no column at all: the table cannot be made
    const QString file = folder.filePath(QStringLiteral("vacia.sqlite"));
    // The file name is asked for before the failure, so the test can look for leftovers under a
    // name it knows.
    dialogs().answerFile(file);
    EXPECT_THROW(access.ExportarDataSet(), rtl::EDatabaseError);
    EXPECT_FALSE(QFile::exists(file));
    // Both checks matter on the exception path: a lost handler would leave the calculated column
    // unfilled, and controls left disabled would no longer follow the dataset.
    EXPECT_TRUE(empleados.data.OnCalcFields);
    EXPECT_FALSE(empleados.data.ControlsDisabled());
}

TEST_F(ExportWindows, WaitWindowShowsTheElapsedTime)
{
    TFrmEspera espera;
    espera.show();
    EXPECT_TRUE(espera.Timer1->isActive());
    EXPECT_EQ(espera.windowTitle(), "Procesando");
    EXPECT_EQ(espera.size(), QSize(267, 75));
    EXPECT_EQ(espera.Label1->text(), "Exportando a Excel, espere un momento por favor.");
    // A DateTime counts days, so 65.0 / 86400.0 sets the start 65 seconds back, which reads as 0
    // hours, 1 minute and 5 seconds.
    espera.gDtHorInic = rtl::DateTime(rtl::DateTime::now().days() - 65.0 / 86400.0);
    // Called directly, so the test need not wait for the timer to fire.
    espera.Timer1Timer();
    EXPECT_EQ(espera.LblTimeEllapsed->text(), "0h:01m:05s");
    uisupport::saveScreenshot(espera, QStringLiteral("export-wait-window"));
}

TEST_F(ExportWindows, AboutWindowTitleFilesAndMachineFigures)
{
    TFrmGnAcerc about;
    // After the title and the program name come the server's version and date, then the client's.
    // The four values differ, so a swap would show in the labels.
    about.PGn_Acercade(QStringLiteral("Pravel - Declaraciones"), QStringLiteral("KNmVelso"), QStringLiteral("22.0.1"),
                       QStringLiteral("24/12/2026"), QStringLiteral("22.0.3"), QStringLiteral("20/12/2026"));
    about.show();
    EXPECT_EQ(about.windowTitle(), "Acerca de PRAVEL HCM");
    EXPECT_EQ(about.size(), QSize(357, 424));
    // The part of the title up to the dash is dropped.
    EXPECT_EQ(about.LblCaption->text(), "Declaraciones");
    EXPECT_EQ(about.lblArchivo->text(), "KNmVelso");
    EXPECT_EQ(about.nVersionServidor->text(), "22.0.1");
    EXPECT_EQ(about.LblFechaCliente->text(), "20/12/2026");
    EXPECT_TRUE(about.LblMemoriaTotal->text().endsWith(" KB"));
    // The unit alone would pass the check above; this one demands a figure before it. The figures
    // depend on the machine, so their values are not compared.
    EXPECT_NE(about.LblMemoriaTotal->text(), " KB");
    EXPECT_TRUE(about.LblMemoriaUsada->text().endsWith(" %"));
    EXPECT_TRUE(about.lblLibre->text().endsWith(" MB libres"));
    EXPECT_TRUE(about.LblCprght->text().contains(QString::number(QDate::currentDate().year())));
    QCoreApplication::processEvents();
    uisupport::saveScreenshot(about, QStringLiteral("export-about-window"));

    // With no file name given, the window falls back on the path of the running program in lower
    // case. FormShow is called by hand because this window is not shown.
    TFrmGnAcerc bare;
    bare.PGn_Acercade(QStringLiteral("Declaraciones"), QString(), QString(), QString(), QString(), QString());
    bare.FormShow();
    EXPECT_EQ(bare.lblArchivo->text(), QCoreApplication::applicationFilePath().toLower());
}

TEST_F(ExportWindows, HelpFolderFromHelpIni)
{
    // With no help.ini in place, the default folder applies.
    EXPECT_EQ(HelpDocument::Folder(), rtl::PravelPath(QStringLiteral("Ayuda")));
    const QString ini = rtl::PravelPath(QStringLiteral("Version/help.ini"));
    // The folder has to exist before the ini file can be created in it.
    QDir().mkpath(QFileInfo(ini).absolutePath());
    {
        // The block ends the IniFile object before Folder() looks for the value.
        rtl::IniFile file(ini);
        file.WriteString(QStringLiteral("AYUDAS"), QStringLiteral("ServidorWeb"), folder.path());
    }
    EXPECT_EQ(HelpDocument::Folder(), folder.path() + "/Ayudas");
    QFile::remove(ini);
}

TEST_F(ExportWindows, FallbackPageByteForByte)
{
    const QString path = HelpDocument::WriteFallbackPage();
    EXPECT_EQ(path, rtl::PravelPath(QStringLiteral("kdblocal/errayuda.html")));
    QFile page(path);
    // Opened without QIODevice::Text, which would turn \r\n into \n on reading and hide a wrong
    // line ending.
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll().toStdString(),
              "<html>\r\n"
              "\t<head>\r\n"
              "\t\t<title>Pravel HCM - Recursos Humanos y Planillas</title>\r\n"
              "\t</head>\r\n"
              "\t<body BGCOLOR=\"#cbdbea\">\r\n"
              "\t  <H1><font face=\"Arial\" size=\"3\"><b>No fue posible localizar el archivo de ayuda seleccionado</b></font></H1>\r\n"
              "\t  <p><font face=\"Arial\" size=\"2\"></font>\r\n"
              "\t</body>\r\n"
              "</html>\r\n");
}

TEST_F(ExportWindows, WordButtonDropsTheWordMenuDown)
{
    TfrmFormaMaestro window;
    window.show();
    EXPECT_EQ(window.SpBAyuda->toolTip(), QStringLiteral("Combinación con Word"));
    EXPECT_EQ(window.SpBAyuda->size(), QSize(28, 28));
    EXPECT_TRUE(window.SpBAyuda->flat());
    EXPECT_FALSE(controls::picture(QStringLiteral("word")).isNull());
    QMenu *word = window.CombinacionWord->Menu();
    // The menu must be closed beforehand, or its being visible after the click would prove
    // nothing.
    ASSERT_FALSE(word->isVisible());
    window.SpBAyuda->Click();
    EXPECT_TRUE(word->isVisible());
    uisupport::saveScreenshot(*window.PnlMenu, QStringLiteral("toolbar_word_button"));
    const QStringList fixed = {word->actions().value(0)->text(), word->actions().value(1)->text(),
                               word->actions().value(2)->text()};
    EXPECT_EQ(fixed, QStringList({QStringLiteral("&Insertar"), QStringLiteral("&Eliminar"), QStringLiteral("E&ditar")}));
    word->hide();
}

TEST_F(ExportWindows, ExportEntriesFollowThePrintAndExportRight)
{
    for (const bool allowed : {false, true}) {
        // The strings differ in the seventh character alone, the fifth flag after company 1 and
        // type C: S allows printing and exporting, N denies both.
        rtl::Session().gStDerechos = allowed ? QStringLiteral("1CSSSSSNNNN") : QStringLiteral("1CSSSSNNNNN");
        TfrmFormaMaestro window;
        window.applyRights();
        // The list mixes buttons and menu actions, whose common base is QObject, so the state is
        // read through the enabled property that both kinds have.
        for (QObject *entry : std::initializer_list<QObject *>{window.SpExportaExcel, window.spAccessExport,
                                                               window.ExportaraExcel1, window.ExportaraMSAccess1,
                                                               window.SpBAyuda, window.CombinacionWord->Menu()->menuAction(),
                                                               window.SpdBttnReportes,
                                                               window.ReportesDinamicos->Menu()->menuAction()})
            EXPECT_EQ(entry->property("enabled").toBool(), allowed) << entry->objectName().toStdString();
    }
    // The session is shared by the whole process; clearing it keeps these rights out of the next
    // test.
    rtl::Session().clear();
}
