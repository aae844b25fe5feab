/*
 * Runs the maintenance window against the test server, from the rights on single rows to group
 * operations, filters and saved queries. abrir() joins session, dataset and window, consultar()
 * then puts the dataset on the rows a test needs, and leer() reads the outcome back through a
 * dataset of its own, so that the server's rows are checked and not the window's. Dialog answers
 * are queued before the action that asks for them, in the order of the questions.
 */
#include "support/MessageOf.h"
#include "support/WindowSuite.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KNavegador.h"
#include "controls/PravelDBgrid.h"
#include "ui/SpeedButton.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "framework/FrmFormaMaestro.h"
#include "framework/FrmGnUpdate.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "support/Printers.h"

using namespace framework;
using testsupport::TestServer;
using uisupport::dialogs;

namespace {

using testsupport::messageOf;

// The order counts: the record clipboard is read by position, so index 2 is NRO_CONT, and a
// clipboard cut to three values ends there.
const char *const kColumnas[] = {"COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CARG", "OPO_ENTR", "EST_DDJJ", "CGR_ENTR",
                                 "FEC_ACAR", "FIN_PDJJ", "FLI_PDJJ", "FEC_RCGR", "FEN_PDJJ", "FIV_ODJJ", "FLV_ODJJ",
                                 "FEC_RCUM", "FEC_PERU", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};

} // namespace

class EdicionFiltros : public testsupport::WindowSuite {
protected:
    // A window on the declarations (persistent fields, as a descendant has them) started as
    // ADMIN on `company`, with the host's filter.
    std::unique_ptr<TfrmFormaMaestro> abrir(int company, const QString &sql = QStringLiteral("SELECT * FROM NM_VELSO"),
                                            const QString &filtro = QString())
    {
        // Session and filter are set before the window is built and started, because the host
        // filter is expected to be in the statement once this method returns.
        hostSession(QString::fromLatin1(TestServer::Admin), QString::number(company) + QStringLiteral("DSSSSSSSSS"));
        rtl::Session().gStFiltro = filtro;
        auto window = std::make_unique<TfrmFormaMaestro>();
        query = std::make_unique<data::SClientDataSet>();
        query->setObjectName(QStringLiteral("QryNmVelso"));
        query->setProviderName(QStringLiteral("DtsPNmVelso"));
        query->setSMainTable(QStringLiteral("NM_VELSO"));
        query->setCommandText(sql);
        query->setRemoteServer(window->DCOMCnction);
        // The fields exist before the dataset is opened, with their type left as ftUnknown.
        for (const char *column : kColumnas) query->CreateField(QString::fromLatin1(column), db::ftUnknown);
        window->dtsFrm->setDataSet(query.get());
        window->DBQbe1->setDataset(query.get());
        // Started by hand only after the data source and the query component know the dataset. It
        // is an EXPECT because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(window->FormCreate());
        return window;
    }

    // What a query by example leaves: the main dataset on these rows.
    void consultar(const QString &sql)
    {
        // Closed before the statement is changed, so that Open runs the new one.
        query->Close();
        query->setCommandText(sql);
        query->Open();
    }

    // Rows read straight from the server through the window's connection.
    QList<QStringList> leer(TfrmFormaMaestro &window, const QString &sql)
    {
        // A separate dataset leaves the position, state and pending edits of the window's dataset
        // alone.
        data::SClientDataSet reader;
        reader.setProviderName(QStringLiteral("DtsPTemporal"));
        reader.setRemoteServer(window.DCOMCnction);
        reader.setCommandText(sql);
        reader.Open();
        QList<QStringList> rows;
        for (reader.First(); !reader.Eof(); reader.Next()) {
            QStringList row;
            for (int i = 0; i < reader.FieldCount(); ++i) row << reader.Fields()[i]->AsString();
            rows << row;
        }
        return rows;
    }

    db::Field &campo(const char *name) { return *query->FieldByName(QString::fromLatin1(name)); }

    // Owned by the fixture while the window gets only a raw pointer. A test's local window is
    // destroyed before the fixture, and a second abrir() in one test must wait until the first
    // window is gone, since it replaces this dataset.
    std::unique_ptr<data::SClientDataSet> query;
};


TEST_F(EdicionFiltros, RightsCancelSilentlyAndDeleteAsks)
{
    auto window = abrir(1);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1"));
    const int rows = query->RecordCount();
    struct Case {
        const char *permisos;
        std::function<void()> action;
    };
    // In the rights text the first letter governs editing, the second inserting and the third
    // deleting; an N refuses. "SNSSS" therefore stops only Insert here.
    const Case denied[] = {
        {"NSSSS", [&] { query->Edit(); }},
        {"SNSSS", [&] { query->Insert(); }},
        {"SSNSS", [&] { query->Delete(); }},
    };
    for (const Case &c : denied) {
        rtl::Session().gStPermisos = c.permisos;
        // The refusal comes as EAbort and must leave the dataset browsing, not halfway into an
        // edit or insert.
        EXPECT_THROW(c.action(), rtl::EAbort) << c.permisos;
        EXPECT_EQ(query->State(), db::dsBrowse);
    }
    EXPECT_TRUE(dialogs().prompts().isEmpty());

    rtl::Session().gStPermisos = QStringLiteral("SSSSS");
    // With the right granted, Delete asks first. Cancelling raises the same EAbort as a refusal
    // and keeps the row.
    dialogs().answer(ui::mrCancel, QStringLiteral("Eliminar Registro ?"));
    EXPECT_THROW(query->Delete(), rtl::EAbort);
    EXPECT_EQ(query->RecordCount(), rows);
    // Index 0 is this question because the refusals above showed no prompt.
    EXPECT_EQ(dialogs().prompts().at(0).caption, rtl::Application::instance().Title);
    EXPECT_EQ(dialogs().prompts().at(0).buttons, ui::mbOKCancel);

    // Group operations refused by the rights say so.
    const struct {
        const char *permisos, *message;
        void (TfrmFormaMaestro::*handler)();
    } warnings[] = {
        {"SSNSS", "Usuario No Tiene Permiso De Borrado", &TfrmFormaMaestro::LogRegistro1Click},
        {"SSNSS", "Usuario No Tiene Permiso De Borrado", &TfrmFormaMaestro::LogGeneral1Click},
        {"NSSSS", "Usuario No Tiene Permiso De Actualización en Grupo", &TfrmFormaMaestro::LogRegistro2Click},
        {"NSSSS", "Usuario No Tiene Permiso De Actualización en Grupo", &TfrmFormaMaestro::LogGeneral2Click},
    };
    for (const auto &w : warnings) {
        rtl::Session().gStPermisos = w.permisos;
        // Only the warning is answered; the unchanged row count below shows that the handler
        // stopped there.
        dialogs().answer(ui::mrOk, QString::fromUtf8(w.message));
        (window.get()->*w.handler)();
    }
    EXPECT_EQ(query->RecordCount(), rows);
}

TEST_F(EdicionFiltros, PasteFillsTheStampsAndLeavesMissingFieldsEmpty)
{
    auto window = abrir(1);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 AND COD_EMPL = 10456789"));
    ASSERT_EQ(query->RecordCount(), 1);
    // This button copies the current record, and SpeedButton4Click pastes it into a new row, so
    // the order of the two calls matters.
    window->SpeedButton2Click();
    EXPECT_TRUE(window->gBoCopyPaste);
    window->SpeedButton4Click();
    ASSERT_EQ(query->State(), db::dsInsert);
    // The stamps must name the session's user and the current day, whereas the other columns
    // checked below come from the copied row.
    EXPECT_EQ(campo("ACT_USUA").AsString(), "ADMIN");
    EXPECT_EQ(campo("ACT_ESTA").AsString(), "A");
    EXPECT_EQ(campo("ACT_HORA").AsDateTime().toDate(), QDate::currentDate());
    EXPECT_EQ(campo("COD_EMPL").AsFloat(), 10456789.0);
    EXPECT_EQ(campo("NRO_CONT").AsString(), "C1-001");
    EXPECT_EQ(campo("OPO_ENTR").AsString(), "I");
    // A new FEC_ACAR sets the pasted row apart from its source, which has the same COD_EMPL and
    // NRO_CONT, and lets the read-back find it.
    campo("FEC_ACAR").setAsDateTime(rtl::DateTime::encode(2025, 1, 15));
    query->Post();
    EXPECT_EQ(leer(*window, "SELECT ACT_USUA, ACT_ESTA FROM NM_VELSO WHERE COD_EMPL = 10456789 AND FEC_ACAR = '15/01/2025'"),
              QList<QStringList>({{"ADMIN", "A"}}));

    // A clipboard of fewer fields: the rest stay empty, the stamps are set all the same.
    TfrmFormaMaestro::recordClipboard().resize(3);
    // The clipboard now holds COD_EMPR, COD_EMPL and NRO_CONT only. COD_CARG would be at index 3,
    // so it and the columns after it get no value, except for the stamps.
    window->SpeedButton4Click();
    EXPECT_EQ(campo("NRO_CONT").AsString(), "C1-001");
    for (const char *empty : {"COD_CARG", "OPO_ENTR", "FEC_ACAR"}) EXPECT_TRUE(campo(empty).IsNull()) << empty;
    EXPECT_EQ(campo("ACT_USUA").AsString(), "ADMIN");
    EXPECT_FALSE(campo("ACT_HORA").IsNull());
    query->Cancel();
}

TEST_F(EdicionFiltros, GridKeysFollowTheInsertRightAndTheFieldsTag)
{
    auto window = abrir(1);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 ORDER BY COD_EMPL"));
    ASSERT_EQ(query->RecordCount(), 2);
    // A ready-made event lets the test call the handler directly and see its answer: true when it
    // has dealt with the key, false when the grid is to handle it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    for (const char *permisos : {"SNSSS", "SSSSS"}) {
        SCOPED_TRACE(permisos);
        rtl::Session().gStPermisos = permisos;
        // The insert is tied to the last row, so the cursor has to stand there before the key is
        // sent.
        query->Last();
        QTest::keyClick(window->DBGFrm, Qt::Key_Down);
        const bool inserts = permisos[1] == 'S';
        EXPECT_EQ(query->State(), inserts ? db::dsInsert : db::dsBrowse);
        // The count stays at 2 even in the insert state, as the new row has not been posted.
        EXPECT_EQ(query->RecordCount(), 2);
        // Down again on the untouched new row adds no second one.
        EXPECT_TRUE(window->DBGFrmKeyDown(down));
        EXPECT_EQ(query->State(), inserts ? db::dsInsert : db::dsBrowse);
        query->Cancel();
    }
    // Before the last row the key moves as usual.
    rtl::Session().gStPermisos = QStringLiteral("SNSSS");
    query->First();
    // The handler is called without the grid behind it, so a false answer also leaves the cursor
    // on row 1.
    EXPECT_FALSE(window->DBGFrmKeyDown(down));
    EXPECT_EQ(query->RecNo(), 1);

    db::DataSetModel *model = window->DBGFrm->dataSetModel();
    // Tag 1 on the field turns typed letters into capitals: "abc1" becomes "ABC1" in NRO_CONT,
    // while COD_CARG, whose tag is not set here, keeps it.
    campo("NRO_CONT").setTag(1);
    for (const auto &[column, typed] : {std::pair{"NRO_CONT", "ABC1"}, std::pair{"COD_CARG", "abc1"}}) {
        // The handler gets only the text, so the current cell must be moved first to tell it which
        // field is meant.
        window->DBGFrm->setCurrentIndex(model->index(0, model->columnOf(&campo(column))));
        QString text = QStringLiteral("abc1");
        window->DBGFrmKeyPress(text);
        EXPECT_EQ(text, typed) << column;
    }

    // What is typed into an editor inside the grid (the cell editor) follows the same rule.
    window->DBGFrm->setCurrentIndex(model->index(0, model->columnOf(&campo("NRO_CONT"))));
    // Being a child of the viewport is what places the editor inside the grid. It is declared
    // after the window and so destroyed before it; otherwise the parent would delete an object on
    // the stack.
    QLineEdit cellEditor(window->DBGFrm->viewport());
    QTest::keyClicks(&cellEditor, QStringLiteral("abc1"));
    EXPECT_EQ(cellEditor.text(), QStringLiteral("ABC1"));
}

TEST_F(EdicionFiltros, GroupDeleteByStatementWritesTheGeneralLog)
{
    auto window = abrir(2);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 2 AND A.COD_EMPL = 43456789"));
    ASSERT_EQ(query->RecordCount(), 1);
    dialogs().answer(ui::mrYes, QStringLiteral("Realmente Desea Borrar Toda La Selección?"));
    window->LogGeneral1Click();
    // The statement runs past the dataset's own rows and leaves it closed, so the outcome is read
    // with leer().
    EXPECT_FALSE(query->Active());
    EXPECT_TRUE(leer(*window, "SELECT COD_EMPL FROM NM_VELSO WHERE COD_EMPL = 43456789").isEmpty());
    // The log holds the statement with the alias removed: "A.COD_EMPL = 43456789" in the query
    // appears as "COD_EMPL = 43456789". The line break after DELETE is part of the expected text.
    EXPECT_EQ(leer(*window, "SELECT LOG_USUA, LOG_TABL, LOG_REGI FROM GN_LOGBO WHERE LOG_TIPO = 'D'"),
              QList<QStringList>({{"ADMIN", "NM_VELSO", "DELETE \r\nNM_VELSO WHERE COD_EMPR = 2 AND COD_EMPL = 43456789"}}));

    // A query of two tables never reaches the server.
    consultar(QStringLiteral("SELECT A.* FROM NM_VELSO A, GN_EMPRE B WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_EMPR = 2"));
    // No answer is queued for these two calls, since the refusal is expected instead of the usual
    // question.
    EXPECT_EQ(messageOf([&] { window->LogGeneral1Click(); }), "La consulta principal debe ser de una única tabla.");
    EXPECT_EQ(messageOf([&] { window->LogGeneral2Click(); }), "La consulta principal debe ser de una única tabla.");
}

TEST_F(EdicionFiltros, GroupUpdateByStatementWritesTheGeneralLog)
{
    auto window = abrir(1);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 AND COD_EMPL = 20567891"));
    // In the update grid, column 1 names the field and column 3 takes the new value; SpeedButton1
    // then confirms. The cast relies on this being the first dialog that LogGeneral2Click opens.
    dialogs().onModal([](QDialog &dialog) {
        auto &update = static_cast<TFrmGnUpdate &>(dialog);
        for (int row = 0; row < update.StrngGrdUpdate->rowCount(); ++row)
            if (update.StrngGrdUpdate->item(row, 1)->text() == QLatin1String("EST_DDJJ"))
                update.StrngGrdUpdate->item(row, 3)->setText(QStringLiteral("E"));
        update.SpeedButton1->click();
    });
    // This question follows the update dialog, but its answer has to be queued now because the
    // handler below runs through both.
    dialogs().answer(ui::mrOk, QStringLiteral("Realmente Desea Actualizar Toda La Selección?"));
    window->LogGeneral2Click();
    EXPECT_FALSE(query->Active());
    // Only EST_DDJJ was filled in, yet the row also carries the user and the state M, so the
    // update stamps the rows too.
    EXPECT_EQ(leer(*window, "SELECT EST_DDJJ, ACT_USUA, ACT_ESTA FROM NM_VELSO WHERE COD_EMPL = 20567891"),
              QList<QStringList>({{"E", "ADMIN", "M"}}));
    // Group updates are logged with type E, where group deletes use D.
    const QList<QStringList> log = leer(*window, "SELECT LOG_TABL, LOG_REGI FROM GN_LOGBO WHERE LOG_TIPO = 'E'");
    // Stops the test here if the entry is missing, as the lines below index into the list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0], "NM_VELSO");
    EXPECT_TRUE(log[0][1].startsWith("Update NM_VELSO set  EST_DDJJ = 'E'")) << log[0][1].toStdString();
}

TEST_F(EdicionFiltros, HostFilterAppliesOnceAndPrefillsANewRow)
{
    {
        auto window = abrir(1, QStringLiteral("SELECT * FROM NM_VELSO"), QStringLiteral("AND COD_EMPL = 5"));
        EXPECT_EQ(query->CommandText(), "SELECT * FROM NM_VELSO WHERE COD_EMPR = 1  AND COD_EMPL = 5");
        // A filter on COD_EMPL = 5 leaves the window on a new row with the 5 already filled in;
        // the second filter below finds rows and leaves it browsing.
        ASSERT_EQ(query->State(), db::dsInsert);
        EXPECT_EQ(campo("COD_EMPL").AsFloat(), 5.0);
        EXPECT_FALSE(window->hostFilterNamesField());
        query->Cancel();
    }
    auto window = abrir(1, QStringLiteral("SELECT * FROM NM_VELSO A"), QStringLiteral("AND UPPER(NRO_CONT) = 'c1-001'"));
    // The alias goes in front of the company column and inside UPPER(), and the filter's text is
    // put in capitals, its value included: 'c1-001' becomes 'C1-001'.
    EXPECT_EQ(query->CommandText(), "SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1  AND UPPER(A.NRO_CONT) = 'C1-001'");
    EXPECT_EQ(query->State(), db::dsBrowse);
    EXPECT_GE(query->RecordCount(), 1);
    EXPECT_EQ(campo("NRO_CONT").AsString(), "C1-001");
}

TEST_F(EdicionFiltros, SavedQueriesOfTheFilterButton)
{
    auto window = abrir(1);
    window->TBtnFiltroClick();
    // Nothing has been saved for this window class yet, so the menu is empty.
    EXPECT_TRUE(window->PpFiltro->actions().isEmpty());

    // Saved queries lie in a folder named after the window class, and the file name without its
    // extension becomes the menu text.
    const QString folder = rtl::PravelPath("Consultas") + "/TfrmFormaMaestro";
    QDir().mkpath(folder);
    rtl::IniFile file(folder + "/Contratos.kqb");
    file.WriteString("SQL", "NRO_CONT", "C1-00%");
    file.WriteString("SQL", "FEC_ACAR", "01/03/2024");
    file.WriteString("SQL", "COD_EMPL", ">10");
    // A date mask instead of a date means the field was left blank, so this entry adds no
    // condition to the statement checked below.
    file.WriteString("SQL", "FEC_PERU", "dd/mm/yyyy");
    file.WriteString("ORDER", "0", "COD_EMPL - DESC");
    rtl::IniFile(folder + "/Otra.kqb").WriteString("SQL", "COD_EMPL", "10456789");

    window->TBtnFiltroClick();
    ASSERT_EQ(window->PpFiltro->actions().size(), 2);
    // Opening the menu reads the folder again and hands every item to the query runner.
    window->PpFiltroPopup();
    // Still two items: reading the folder again replaces the old ones instead of adding to them.
    ASSERT_EQ(window->PpFiltro->actions().size(), 2);
    QAction *item = window->PpFiltro->actions().at(0);
    EXPECT_EQ(item->text(), "Contratos");
    item->trigger();
    // Each value decides its own form: the percent sign gives like, the date is quoted, and ">10"
    // keeps its operator. "COD_EMPL - DESC" becomes the order without its dash.
    EXPECT_EQ(query->CommandText(), "SELECT * FROM NM_VELSO  WHERE COD_EMPR = 1 AND NRO_CONT like 'C1-00%' and "
                                    "FEC_ACAR='01/03/2024' and COD_EMPL>10 ORDER BY COD_EMPL DESC");
    ASSERT_TRUE(query->Active());
    ASSERT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(campo("COD_EMPL").AsFloat(), 10456789.0);

    rtl::IniFile(folder + "/Mala.kqb").WriteString("SQL", "NOM_EMPL", "ana%");
    window->TBtnFiltroClick();
    // The menu is in alphabetical order, so Mala stands at index 1, between Contratos and Otra.
    // Items are fetched anew after each click because the menu is rebuilt.
    QAction *bad = window->PpFiltro->actions().at(1);
    EXPECT_EQ(bad->text(), "Mala");
    // The dataset has no NOM_EMPL, so the query fails with the dataset's message and the dataset
    // stays closed.
    EXPECT_EQ(messageOf([&] { window->MyPopupHandler(bad); }), "QryNmVelso: Field 'NOM_EMPL' not found");
    EXPECT_FALSE(query->Active());
}

TEST_F(EdicionFiltros, AuditDateFilter)
{
    auto window = abrir(1);
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 AND COD_EMPL = 20567891"));
    // Copying and pasting a row is a short way to get one stamped today, which the filter on
    // ACT_HORA must then find.
    window->SpeedButton2Click();
    window->SpeedButton4Click();
    campo("FEC_ACAR").setAsDateTime(rtl::DateTime::encode(2025, 2, 20));
    query->Post();

    window->SpFiltroFechaClick();
    EXPECT_TRUE(window->PnlFecFilt->isVisibleTo(window.get()));
    const QString today = rtl::DateToStr(rtl::DateTime::today());
    // Opening the panel puts today in both boxes, so pressing the button at once filters on the
    // current day.
    EXPECT_EQ(window->EdtFecIfil->text(), today);
    EXPECT_EQ(window->EdtFecFfil->text(), today);
    window->SpFecFiltr->click();
    EXPECT_FALSE(window->PnlFecFilt->isVisibleTo(window.get()));
    // The upper bound is exclusive. For a range from today to today to find rows stamped during
    // the day, its value has to lie after the start of that day.
    EXPECT_TRUE(query->CommandText().endsWith(
        "WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :PDT_ACT_HORA_INIC AND ACT_HORA < :PDT_ACT_HORA_FINA ORDER BY ACT_HORA"))
        << query->CommandText().toStdString();
    ASSERT_GE(query->RecordCount(), 1);
    for (query->First(); !query->Eof(); query->Next())
        EXPECT_EQ(campo("ACT_HORA").AsDateTime().toDate(), QDate::currentDate());
    EXPECT_TRUE(query->Locate("FEC_ACAR", rtl::Variant(rtl::DateTime::encode(2025, 2, 20))));
    // A group delete on the filtered rows sends the filter's values, not its parameters.
    dialogs().answer(ui::mrYes, QStringLiteral("Realmente Desea Borrar Toda La Selección?"));
    window->LogGeneral1Click();
    EXPECT_TRUE(leer(*window, "SELECT COD_EMPL FROM NM_VELSO WHERE FEC_ACAR = '20/02/2025'").isEmpty());
    // The other two rows of the company were outside the filter and must outlive the group delete.
    EXPECT_EQ(leer(*window, "SELECT COD_EMPL FROM NM_VELSO WHERE COD_EMPR = 1").size(), 2);

    const QString yesterday = rtl::DateToStr(rtl::DateTime::today().addDays(-1));
    struct Case {
        QString start, end, message;
    };
    const Case cases[] = {
        {yesterday, yesterday, "<no error>"},
        {today, yesterday, "Fechas de Auditoria inconsistentes: La fecha inicial no puede ser mayor a la final"},
        {"32/13/2024", today, "Formato de Fecha no válido"},
    };
    for (const Case &c : cases) {
        window->SpFiltroFechaClick();
        // The texts go in after the panel is opened, because opening it fills in today's date.
        window->EdtFecIfil->setText(c.start);
        window->EdtFecFfil->setText(c.end);
        EXPECT_EQ(messageOf([&] { window->SpFecFiltrClick(); }), c.message);
    }
    // The two refused ranges leave the result of the first case in place: open and without rows.
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->RecordCount(), 0); // nothing changed yesterday

    QLineEdit &edit = *window->EdtFecIfil;
    edit.setText("1/2/20x");
    // Leaving the box has its own message, with a capital V in "Válido", unlike the button's; the
    // texts are compared letter by letter.
    EXPECT_EQ(messageOf([&] { window->EdtFecFiltExit(edit); }), "Formato de Fecha no Válido");
    edit.clear();
    // Keys that cannot belong to a date are dropped while typing: of "1a/-2" the letter and the
    // dash go, which leaves "1/2".
    QTest::keyClicks(&edit, "1a/-2");
    EXPECT_EQ(edit.text(), "1/2");
}

TEST_F(EdicionFiltros, GroupOperationsRowByRow)
{
    auto window = abrir(2);
    // The order is fixed because the delete below stops partway, and the test has to know which
    // row is left.
    const QString selection = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 2 ORDER BY COD_EMPL");
    consultar(selection);
    ASSERT_EQ(query->RecordCount(), 2);
    dialogs().onModal([](QDialog &dialog) {
        auto &update = static_cast<TFrmGnUpdate &>(dialog);
        for (int row = 0; row < update.StrngGrdUpdate->rowCount(); ++row)
            if (update.StrngGrdUpdate->item(row, 1)->text() == QLatin1String("CGR_ENTR"))
                update.StrngGrdUpdate->item(row, 3)->setText(QStringLiteral("S"));
        update.SpeedButton1->click();
    });
    dialogs().answer(ui::mrOk, QStringLiteral("Realmente Desea Actualizar Toda La Selección?"));
    window->LogRegistro2Click();
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(leer(*window, "SELECT CGR_ENTR FROM NM_VELSO WHERE COD_EMPR = 2"), QList<QStringList>({{"S"}, {"S"}}));

    consultar(selection);
    // This wording has a blank before the question mark, unlike the delete by statement. The two
    // answers that follow are for the first and the second row.
    dialogs().answer(ui::mrOk, QStringLiteral("Realmente Desea Borrar Toda La Selección ?"));
    dialogs().answer(ui::mrOk, QStringLiteral("Eliminar Registro ?"));
    dialogs().answer(ui::mrCancel, QStringLiteral("Eliminar Registro ?"));
    // Cancelling one row's question ends the loop there.
    EXPECT_THROW(window->LogRegistro1Click(), rtl::EAbort);
    // Rows already deleted stay deleted: the first one is gone, and 44567891, whose question was
    // cancelled, remains.
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(leer(*window, "SELECT COD_EMPL FROM NM_VELSO WHERE COD_EMPR = 2"), QList<QStringList>({{"44567891"}}));
}

TEST_F(EdicionFiltros, CutOpenAndChainedStamp)
{
    auto window = abrir(1);
    // The condition 1=0 yields no rows, and with an empty dataset the count shows 0 and editing is
    // switched off. Both must come back once rows are loaded.
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 AND 1=0"));
    EXPECT_EQ(window->Panel4->text(), "0");
    EXPECT_FALSE(window->dtsFrm->AutoEdit());
    EXPECT_FALSE(window->KNvgdrFrm->button(controls::nbEdit)->isEnabled());
    consultar(QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1"));
    EXPECT_EQ(window->Panel4->text(), "2");
    EXPECT_TRUE(window->dtsFrm->AutoEdit());

    // Kept before the cut, which empties the field and leaves the old value only in the clipboard,
    // at index 2.
    const QString contrato = campo("NRO_CONT").AsString();
    window->SpbCortarClick();
    EXPECT_EQ(query->State(), db::dsEdit);
    EXPECT_TRUE(campo("NRO_CONT").IsNull());
    EXPECT_EQ(rtl::VarToStr(TfrmFormaMaestro::recordClipboard().at(2)), contrato);
    query->Cancel();

    bool kept = false;
    // Entries pair a dataset with a handler. BeforePostMaestro has to run the one registered for
    // this dataset and still set the time stamp itself.
    window->ListaBeforePost.append({query.get(), [&](db::DataSet &) { kept = true; }});
    query->BeforePost = [&](db::DataSet &dataSet) { window->BeforePostMaestro(dataSet); };
    query->Edit();
    campo("CGR_ENTR").setAsString("S");
    query->Post();
    EXPECT_TRUE(kept);
    EXPECT_EQ(campo("ACT_HORA").AsDateTime().toDate(), QDate::currentDate());
}
