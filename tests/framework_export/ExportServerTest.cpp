// The master form's exports, column sum and help on the demo database through the real server.
#include "ExportFiles.h"

#include "support/MessageOf.h"
#include "support/Printers.h"
#include "support/WindowSuite.h"
#include "uisupport/RecordingDesktop.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsListCodigo.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "framework/FrmExcelex.h"
#include "framework/FrmFormaMaestro.h"
#include "framework/WordMergeMenu.h"
#include "reports/FrmEliminarWord.h"
#include "reports/DocxWriter.h"
#include "reports/WordMerges.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/PravelPath.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace framework;
using exporttest::cell;
using testsupport::messageOf;
using testsupport::TestServer;
using uisupport::dialogs;

namespace {

// Shared setup for the export tests: a master form bound to one main dataset, with scripted
// answers standing in for the user. A test calls one of the start methods, queues its dialog
// answers in the order the dialogs will appear, and only then triggers the export, because the
// modal windows open inside that call.
class ExportServer : public testsupport::WindowSuite {
protected:
    // A started window whose main dataset is sql on provider, opened.
    void start(const QString &user, const QString &derechos, const QString &provider, const QString &table,
               const QString &sql)
    {
        hostSession(user, derechos);
        window = std::make_unique<TfrmFormaMaestro>();
        query = std::make_unique<data::SClientDataSet>();
        query->setObjectName(QStringLiteral("QryPrincipal"));
        query->setProviderName(provider);
        query->setSMainTable(table);
        // The form is created on the plain table query; the test's own SQL takes its place
        // afterwards.
        query->setCommandText(QStringLiteral("SELECT * FROM %1").arg(table));
        query->setRemoteServer(window->DCOMCnction);
        window->dtsFrm->setDataSet(query.get());
        window->DBQbe1->setDataset(query.get());
        ASSERT_TRUE(window->FormCreate());
        query->Close();
        query->setCommandText(sql);
        // Rebuilds the parameters from the new text, so P_COD_EMPR is there only when the SQL
        // names it. The contracts query does not, hence the lookup that may return null.
        query->Params().ParseSQL(sql, true);
        if (db::Param *company = query->Params().FindParam(QStringLiteral("P_COD_EMPR"))) company->setAsSmallInt(1);
        query->Open();
        // Forgets the prompts of the startup, so that tests can count prompts and read the first
        // one as their own.
        dialogs().reset();
    }
    // The rights string goes with the user: the tests that sign in as auditor or supervisor pass a
    // different one. The ORDER BY matters too, since the detail test expects to find it copied.
    void startDeclarations(const QString &user = TestServer::Admin, const QString &derechos = QStringLiteral("1DSSSSSSSSS"))
    {
        start(user, derechos, QStringLiteral("DtsPNmVelso"), QStringLiteral("NM_VELSO"),
              QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL"));
    }
    // Selects by contract number and so needs no parameter.
    void startContracts()
    {
        start(TestServer::Admin, QStringLiteral("1DSSSSSSSSS"), QStringLiteral("DtsPNmContr"), QStringLiteral("NM_CONTR"),
              QStringLiteral("SELECT * FROM NM_CONTR WHERE NRO_CONT LIKE 'C1-%' ORDER BY NRO_CONT"));
    }

    // The selection window is answered by choosing every column it offers.
    void chooseAll()
    {
        // Shared because the handler runs later, when the window opens, after this method has
        // returned.
        auto offered = std::make_shared<QStringList>();
        dialogs().onModal([offered](QDialog &dialog) {
            // Unchecked cast: the next modal window has to be the column selection, so handlers
            // for windows that open earlier must be queued before this one.
            auto &w = static_cast<TFrmExcelex &>(dialog);
            *offered = w.LstCdgDatos->Codigos();
            w.SpdBttnAsociaTodo->click();
            w.BitBtn1->click();
        });
        // Each call starts a fresh list, so offered() speaks of the latest selection only and
        // stays empty until that window has opened.
        m_offered = offered;
    }
    QStringList offered() const { return m_offered ? *m_offered : QStringList(); }

    QTemporaryDir folder;
    std::unique_ptr<TfrmFormaMaestro> window;
    // Declared after the window, so it is destroyed first at the end of a test, while the window
    // whose connection it uses still exists.
    std::unique_ptr<data::SClientDataSet> query;

private:
    std::shared_ptr<QStringList> m_offered;
};

} // namespace

// Runs both the spreadsheet and the database export for each user, since both must offer the same
// restricted columns.
TEST_F(ExportServer, StampFieldsOnlyForTheAuditor)
{
    struct Case {
        const char *user;
        const char *derechos;
        bool stamps;
    };
    const Case cases[] = {{TestServer::Auditor, "1ASSSSSSSSS", true}, {TestServer::Supervisor, "1CSSSSSSSSS", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        startDeclarations(QString::fromLatin1(c.user), QString::fromLatin1(c.derechos));
        chooseAll();
        // No file name is given; the test needs only the list recorded by the selection window,
        // which opens before the file is asked for.
        dialogs().answerFile(std::nullopt);
        window->SpBExcelClick();
        EXPECT_TRUE(offered().contains("COD_EMPL"));
        // For the supervisor the stamp columns must be missing from the offer itself, not just
        // left unselected.
        for (const char *stamp : {"ACT_USUA", "ACT_HORA", "ACT_ESTA"}) EXPECT_EQ(offered().contains(stamp), c.stamps) << stamp;
        chooseAll();
        dialogs().answerFile(std::nullopt);
        window->spAccessExportClick();
        EXPECT_EQ(offered().contains("ACT_HORA"), c.stamps);
    }
}

TEST_F(ExportServer, SpreadsheetOfTheDeclarationsReadsBack)
{
    startDeclarations();
    const QString file = folder.filePath(QStringLiteral("declaraciones.xlsx"));
    chooseAll();
    dialogs().answerFile(file);
    // With no export statement set, the sheet is compared with the main query itself.
    window->gStSqlExcel = QString();
    window->SpBExcelClick();
    const QJsonObject sheet = exporttest::readSheet(file);
    const QJsonArray rows = sheet["rows"].toArray();
    // One row more than the records, for the titles.
    ASSERT_EQ(rows.size(), query->RecordCount() + 1);
    // Every offered column was chosen, so a field's place in the offer is also its column in the
    // sheet.
    const int employee = int(offered().indexOf("COD_EMPL"));
    const int taken = int(offered().indexOf("FEC_ACAR"));
    // indexOf gives -1 for a missing name, which must not be used as a column below.
    ASSERT_GE(employee, 0);
    ASSERT_GE(taken, 0);
    EXPECT_EQ(cell(sheet, 0, employee)["value"].toString(), query->FieldByName("COD_EMPL")->DisplayLabel());
    EXPECT_TRUE(cell(sheet, 0, employee)["bold"].toBool());
    query->First();
    // Numbers and dates must arrive as typed cells, not as text that merely looks like them.
    EXPECT_EQ(cell(sheet, 1, employee)["type"].toString(), "n");
    EXPECT_EQ(cell(sheet, 1, employee)["value"].toDouble(), query->FieldByName("COD_EMPL")->AsFloat());
    EXPECT_TRUE(cell(sheet, 1, taken)["date"].toBool());
    // The first ten characters are the date part, as in 2024-03-01; any time after it is ignored.
    EXPECT_EQ(cell(sheet, 1, taken)["value"].toString().left(10),
              query->FieldByName("FEC_ACAR")->AsDateTime().toDate().toString(Qt::ISODate));
}

// The statement carries COD_NIV1 to COD_NIV6, and the offer gains one name column for each of
// them.
TEST_F(ExportServer, ExportStatementWithSixLevelsGetsSixLevelNames)
{
    startContracts();
    window->gStSqlExcel = QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, "
                                         "COD_NIV5, COD_NIV6 FROM NM_CONTR");
    const QString file = folder.filePath(QStringLiteral("niveles.xlsx"));
    chooseAll();
    dialogs().answerFile(file);
    window->SpBExcelClick();
    // The export must leave the statement in place; its first 20 characters are enough to show it.
    EXPECT_EQ(window->gStSqlExcel.left(20), "SELECT COD_EMPR, COD");
    QStringList levels;
    for (const QString &name : offered())
        if (name.startsWith("Dtf")) levels << name;
    EXPECT_EQ(levels, QStringList({"DtfNmbNiv1", "DtfNmbNiv2", "DtfNmbNiv3", "DtfNmbNiv4", "DtfNmbNiv5", "DtfNmbNiv6"}));
    const QJsonObject sheet = exporttest::readSheet(file);
    EXPECT_EQ(sheet["rows"].toArray().size(), query->RecordCount() + 1);
    EXPECT_EQ(cell(sheet, 0, int(offered().indexOf("DtfNmbNiv1")))["value"].toString(), "Nombre Nivel 1");
    // The temporary dataset that ran the statement must be closed again after the export.
    EXPECT_FALSE(window->CdsTmpExpExcel->Active());
}

// A seventh level leads to the single column DtfCodNiveles, which cannot be filled without the
// payroll tree, so the export fails.
TEST_F(ExportServer, SevenLevelsNeedThePayrollTree)
{
    startContracts();
    const QString kept = QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, "
                                        "COD_NIV5, COD_NIV6, COD_NIV7 FROM NM_CONTR");
    window->gStSqlExcel = kept;
    chooseAll();
    dialogs().answerFile(folder.filePath(QStringLiteral("siete.xlsx")));
    EXPECT_EQ(messageOf([&] { window->SpBExcelClick(); }),
              "Error al Exportar a Excel: El DataModule del Árbol de Nómina no ha sido asignado. Valide por favor.");
    // The column was already offered when the error came, so the failure happens after the
    // selection window.
    EXPECT_TRUE(offered().contains("DtfCodNiveles"));
    // A failed export has to leave the same state as a successful one: statement unchanged and
    // temporary dataset closed.
    EXPECT_EQ(window->gStSqlExcel, kept);
    EXPECT_FALSE(window->CdsTmpExpExcel->Active());
}

TEST_F(ExportServer, ExportStatementMessages)
{
    startContracts();
    struct Case {
        const char *statement;
        const char *message;
    };
    // Neither statement has a selection window or file name scripted for it; the columns of its
    // result are reason enough to refuse it. NOM_EMPL comes from a joined table, and BMP_REPO is
    // reported as binary.
    const Case cases[] = {
        {"SELECT C.NRO_CONT, E.NOM_EMPL FROM NM_CONTR C JOIN BI_EMPLE E ON E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL",
         "Error al Exportar a Excel: La estructura de Dataset de exportación no es igual al Dataset principal. Valide por favor."},
        {"SELECT C.NRO_CONT, E.BMP_REPO FROM NM_CONTR C JOIN GN_EMPRE E ON E.COD_EMPR = C.COD_EMPR",
         "Error al Exportar a Excel: La consulta tiene campos Binarios los cuales no pueden ser exportados a MS Excel.\r"
         "Valide por favor."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        window->gStSqlExcel = QString::fromUtf8(c.statement);
        EXPECT_EQ(messageOf([&] { window->SpBExcelClick(); }), QString::fromUtf8(c.message));
    }
    // Nothing chosen: told so, nothing exported.
    query->Close();
    dialogs().answer(ui::mrOk, QStringLiteral("No ha seleccionado registros para Exportar."));
    window->SpBExcelClick();
    // Scripted a second time because the database export asks on its own account.
    dialogs().answer(ui::mrOk, QStringLiteral("No ha seleccionado registros para Exportar."));
    window->spAccessExportClick();
}

TEST_F(ExportServer, DetailDatasetTakesTheMainConditionAndParameters)
{
    startDeclarations();
    // The window is its owner, but as a local it is destroyed before the fixture's window and is
    // not deleted twice.
    data::SClientDataSet detail(window.get());
    detail.setObjectName(QStringLiteral("QryContratos"));
    detail.setProviderName(QStringLiteral("DtsPNmContr"));
    detail.setRemoteServer(window->DCOMCnction);
    detail.setCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE IND_ACTI = 'A'"));
    bool before = false;
    // The callback runs before the detail is exported; the flag proves that it was called.
    window->ExportarConDetalle_Agregar(&detail, QStringLiteral("Contratos"), [&](TKDatasetToExportItem &) { before = true; });
    // This window opens before the column selection, so its handler is queued first. The standard
    // export is preselected; the second button picks the one with detail.
    dialogs().onModal([](QDialog &dialog) {
        auto buttons = dialog.findChildren<QRadioButton *>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->text(), "Exportación estándar");
        EXPECT_TRUE(buttons[0]->isChecked());
        buttons[1]->setChecked(true);
        dialog.done(ui::mrOk);
    });
    chooseAll();
    dialogs().answerFile(std::nullopt);
    window->SpBExcelClick();
    EXPECT_TRUE(before);
    // The detail keeps its own WHERE, so the main condition is joined with AND, and the main ORDER
    // BY follows. The text is changed even though no file name is given.
    EXPECT_EQ(detail.CommandText(), "SELECT * FROM NM_CONTR WHERE IND_ACTI = 'A'\r\nAND COD_EMPR = :P_COD_EMPR \r\nORDER BY COD_EMPL");
    // The marker alone would not do: its value has to be copied from the main query as well.
    EXPECT_EQ(detail.Params().ParamByName("P_COD_EMPR").AsInteger(), 1);
    ASSERT_TRUE(detail.Active());
    // Each row must satisfy both the detail's own condition and the added one.
    for (detail.First(); !detail.Eof(); detail.Next()) {
        EXPECT_EQ(detail.FieldByName("COD_EMPR")->AsInteger(), 1);
        EXPECT_EQ(detail.FieldByName("IND_ACTI")->AsString(), "A");
    }
    // COD_NIV1 is a column of the contracts table, so the selection window offered the detail's
    // fields.
    EXPECT_TRUE(offered().contains("COD_NIV1"));
}

TEST_F(ExportServer, DatabaseFileOfTheDeclarations)
{
    startDeclarations();
    const QString file = folder.filePath(QStringLiteral("declaraciones.sqlite"));
    chooseAll();
    dialogs().answerFile(file);
    window->spAccessExportClick();
    // The table in the file is named after the dataset's object name, which start() sets to
    // QryPrincipal.
    const QStringList rows = exporttest::sqliteRows(file, QStringLiteral("SELECT COD_EMPL, NRO_CONT, FEC_ACAR FROM QryPrincipal"));
    ASSERT_EQ(rows.size(), query->RecordCount());
    query->First();
    // The code is stored as a real number, which sqlite3 prints with a decimal, 5 as 5.0; the date
    // is stored as text with its time.
    EXPECT_EQ(rows.first(), QStringLiteral("%1|%2|%3")
                                .arg(QString::number(query->FieldByName("COD_EMPL")->AsFloat(), 'f', 1),
                                     query->FieldByName("NRO_CONT")->AsString(),
                                     query->FieldByName("FEC_ACAR")->AsDateTime().toDateTime().toString("yyyy-MM-dd HH:mm:ss")));
}

TEST_F(ExportServer, TextWithoutCalculatedFieldsHeaderOrStamps)
{
    startDeclarations(TestServer::Supervisor, QStringLiteral("1CSSSSSSSSS"));
    query->Close();
    // Fields are created explicitly from the definitions, with the dataset closed, so that a
    // calculated one can stand beside the real columns.
    for (const db::FieldDef &def : query->FieldDefs().items()) def.CreateField(query.get(), query.get());
    query->CreateField(QStringLiteral("DtfMarca"), db::ftString, 10, db::fkCalculated, query.get());
    query->OnCalcFields = [](db::DataSet &d) { d.FieldByName(QStringLiteral("DtfMarca"))->setAsString(QStringLiteral("CALC")); };
    query->Open();
    query->Last();
    // Writing the file walks through all records; starting from the last one shows that the user's
    // position is restored.
    const int current = query->RecNo();
    const QString file = folder.filePath(QStringLiteral("declaraciones.txt"));
    dialogs().answerFile(file);
    window->Texto1Click();
    EXPECT_EQ(dialogs().prompts().first().filter, "Texto (*.txt)|*.txt");
    EXPECT_EQ(query->RecNo(), current);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(text.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // As many lines as records means that there is no title line.
    ASSERT_EQ(lines.size(), query->RecordCount());
    query->First();
    const QStringList values = lines.first().split(QLatin1Char('\t'));
    // Three fewer than the definitions, for the three stamp columns this user may not see. The
    // calculated field was never among the definitions.
    EXPECT_EQ(values.size(), query->FieldDefs().Count() - 3);
    EXPECT_EQ(values.first(), query->FieldByName("COD_EMPR")->AsString());
    EXPECT_FALSE(lines.join(QString()).contains("CALC"));
    // An empty user name is contained in any text, so the check counts only when the stamp has a
    // value.
    EXPECT_FALSE(lines.first().contains(query->FieldByName("ACT_USUA")->AsString()) && !query->FieldByName("ACT_USUA")->AsString().isEmpty());
}

TEST_F(ExportServer, XmlLoadsBackIntoAClientDataset)
{
    startDeclarations();
    const QString file = folder.filePath(QStringLiteral("declaraciones.xml"));
    dialogs().answerFile(file);
    window->MnuIExportXMLClick();
    // A plain dataset without any server, so everything it shows was read from the file.
    db::ClientDataSet loaded;
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.RecordCount(), query->RecordCount());
    query->First();
    for (const char *name : {"COD_EMPL", "NRO_CONT", "FEC_ACAR", "OPO_ENTR"})
        EXPECT_EQ(loaded.FieldByName(name)->AsString(), query->FieldByName(name)->AsString()) << name;
}

TEST_F(ExportServer, ColumnSumOnTheServer)
{
    startDeclarations();
    // The sum is worked out here row by row, to be compared with the one the window shows.
    double expected = 0;
    for (query->First(); !query->Eof(); query->Next()) expected += query->FieldByName("COD_EMPL")->AsFloat();
    // Makes the named column current in the grid, since the sum is taken of the current column;
    // field index and model column are the same here.
    const auto column = [&](const char *name) {
        const int index = query->FieldByName(name)->Index();
        window->DBGFrm->setCurrentIndex(window->DBGFrm->model()->index(0, index));
    };
    column("COD_EMPL");
    dialogs().answer(ui::mrOk);
    window->SumatoriaColumna1Click();
    ASSERT_EQ(dialogs().prompts().size(), 1);
    EXPECT_EQ(dialogs().prompts().first().text,
              query->FieldByName("COD_EMPL")->DisplayLabel() + " : " + rtl::FormatFloat("#,###.##", expected));
    // The contract number is text, so the window answers with a message instead of a sum.
    column("NRO_CONT");
    dialogs().answer(ui::mrOk, QStringLiteral("Funcionalidad No Aplica Para Este Tipo de Dato!!!"));
    window->SumatoriaColumna1Click();
}

TEST_F(ExportServer, HelpOpensTheProgramsDocumentOrTheFallbackPage)
{
    startDeclarations();
    // Records what would be opened, so no browser or editor starts during the test.
    uisupport::RecordingDesktop desktop;
    window->Ayuda1Click();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first().toLocalFile(), rtl::PravelPath(QStringLiteral("Ayuda")) + "/KNmVelso.html");
    // The program name decides the document. No help page is found for this one, so the fallback
    // page opens, and it must really exist on disk.
    rtl::Session().gStNomProg = QStringLiteral("KNmContr");
    window->Ayuda1Click();
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.last().toLocalFile(), rtl::PravelPath(QStringLiteral("kdblocal/errayuda.html")));
    EXPECT_TRUE(QFile::exists(desktop.opened.last().toLocalFile()));
}

namespace {

// The Word merge entries under "Herramientas" on the declarations window.
TEST_F(ExportServer, WordMergeMenuListsRunsAndDeletesSavedMerges)
{
    startDeclarations();
    uisupport::RecordingDesktop desktop;
    const QString plan = folder.filePath(QStringLiteral("p.docx"));
    const QString data = folder.filePath(QStringLiteral("d.txt"));
    // Both files must exist before the merge is saved: the later steps overwrite the data file and
    // finally delete the two.
    reports::DocxWriter().Save(plan);
    QFile(data).open(QIODevice::WriteOnly);
    // A single column is chosen, which is why each data line below holds one value.
    reports::WordMerges(window->DCOMCnction, QStringLiteral("KNmVelso"), TestServer::Admin)
        .Save(QStringLiteral("Cartas"), plan, data, QStringLiteral("COD_EMPL,"));
    QMenu *menu = window->CombinacionWord->Menu();
    // The saved merges are listed from the first query by example on.
    EXPECT_EQ(menu->actions().size(), 3);
    // Cancelling the query by example is enough; the menu is filled all the same.
    dialogs().onModal([](QDialog &qbe) { qbe.reject(); });
    window->DBQbe1->Click();
    QStringList entries;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            entries.append(action->text());
    ASSERT_EQ(entries, (QStringList{"&Insertar", "&Eliminar", "E&ditar", "&1 Cartas", "Documento &Combinado"}));
    QMenu *combinado = menu->findChild<QMenu *>(QStringLiteral("DocumentoCombinado1"));
    ASSERT_NE(combinado, nullptr);
    // Writes the merged document beside the template, p.docx giving p_Combinado.docx, and opens
    // the result.
    combinado->actions().first()->trigger();
    const QString merged = folder.filePath(QStringLiteral("p_Combinado.docx"));
    EXPECT_TRUE(QFile::exists(merged));
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].arguments.last(), merged);
    // Emptied so that the next count covers only the second run.
    desktop.started.clear();
    // The data file already exists, so the window asks before writing over it.
    dialogs().answer(ui::mrYes, QStringLiteral("Desea Sobreescribir el Archivo de Datos Existente?"));
    // Actions are counted with separators: three fixed entries, a separator at 3, then the saved
    // merge at 4.
    menu->actions()[4]->trigger();
    QFile written(data);
    written.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = written.readAll().split('\n');
    EXPECT_EQ(lines.size(), query->RecordCount() + 2); // titles, rows, and the piece after the last line end
    // Each value ends with a tab and each line with a carriage return and line feed; splitting at
    // the line feed leaves the return behind.
    EXPECT_EQ(lines[1], query->FieldByName(QStringLiteral("COD_EMPL"))->Text().toUtf8() + "\t\r");
    ASSERT_EQ(desktop.started.size(), 1);
    // Running the saved merge opens the template itself, not a merged copy.
    EXPECT_EQ(desktop.started[0].arguments.last(), plan);

    dialogs().onModal([](QDialog &dialog) {
        auto &frm = static_cast<reports::TFrmEliminarWord &>(dialog);
        // Only one merge was saved, so the first item is the one to delete.
        frm.LstDocumentos->item(0)->setSelected(true);
        frm.BtnAceptar->click();
    });
    dialogs().answer(ui::mrYes, QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"));
    menu->actions()[1]->trigger();
    // Deleting the entry also removes its template and data file, and the menu shrinks back to its
    // three fixed entries.
    EXPECT_FALSE(QFile::exists(plan) || QFile::exists(data));
    EXPECT_EQ(menu->actions().size(), 3);
    QFile::remove(merged);
}

} // namespace
