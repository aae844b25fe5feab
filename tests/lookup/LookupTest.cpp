// The lookup field and its selection window on the real server with the demo data: company 1
// has six contracts (four active), company 2 four.
#include "lookup/Captura.h"
#include "lookup/KPField.h"
#include "qbe/KQBE.h"
#include "qbe/KSDBQbe.h"
#include "qbe/QbeServer.h"
#include "support/Printers.h"
#include "uisupport/ScriptedDialogs.h"

#include "controls/KsCmbCodigo.h"
#include "controls/PravelDBgrid.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Tag.h"

#include <QCoreApplication>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTableView>

using namespace lookup;
using uisupport::dialogs;

namespace {

// Three columns, of which the tests copy the first two; COD_CARG is there to be listed and titled
// but is not copied.
const QString kContratos = QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_CARG FROM NM_CONTR WHERE COD_EMPR = 1");

class Lookup : public testing::Test {
protected:
    // PRAVEL_ROOT is set before the server starts and before a window opens. Saved example queries
    // go below this temporary folder, away from a real installation.
    static void SetUpTestSuite()
    {
        qputenv("PRAVEL_ROOT", root.path().toUtf8());
        server = new qbetest::QbeServer;
    }
    static void TearDownTestSuite() { delete server; }

    void SetUp() override
    {
        // Without a server this skips the test and leaves only this function, so a derived SetUp
        // has to check IsSkipped() before it goes on.
        PRAVEL_REQUIRE_SERVER(&server->server);
        destino = std::make_unique<db::ClientDataSet>();
        destino->setObjectName("QryDestino");
        destino->FieldDefs().Add("COD_EMPL", db::ftFloat);
        destino->FieldDefs().Add("NRO_CONT", db::ftString, 12);
        destino->FieldDefs().Add("NOM_EMPL", db::ftString, 40);
        destino->CreateDataSet();
        lupa = std::make_unique<TKPField>();
        lupa->setObjectName("KPFEmpleado");
        lupa->Servidor = &server->connection;
        lupa->SQL = QStringList{kContratos};
        lupa->Variables = QStringList{"COD_EMPL", "NRO_CONT"};
        lupa->Destino = QStringList{"COD_EMPL", "NRO_CONT"};
        lupa->DataSet = destino.get();
    }

    // Shows the window; `script` plays the user's part on it.
    bool show(const std::function<void(TCaptura &)> &script)
    {
        // The script is registered before the call because the window is modal: MostrarCaptura
        // does not return until the window is closed. Each script therefore has to end by
        // accepting or rejecting.
        dialogs().onModal([script](QDialog &window) { script(static_cast<TCaptura &>(window)); });
        return MostrarCaptura(*lupa);
    }

    // Moves the list's current row, which is the row that accepting copies. The assertion leaves
    // only this helper, not the test that calls it.
    static void pick(TCaptura &w, const char *contract)
    {
        ASSERT_TRUE(w.CdsTmp->Locate("NRO_CONT", QString::fromLatin1(contract)));
    }

    static inline QTemporaryDir root;
    static inline qbetest::QbeServer *server = nullptr;
    // Declared before the lookup that points to it, so it is destroyed after it.
    std::unique_ptr<db::ClientDataSet> destino;
    std::unique_ptr<TKPField> lupa;
};

TEST_F(Lookup, TagZeroListsEveryRowAndCopiesTheChosenOne)
{
    // The chosen values are written to the target only while it is being edited, so a record is
    // opened first.
    destino->Insert();
    EXPECT_TRUE(show([](TCaptura &w) {
        EXPECT_EQ(w.windowTitle(), " Lista de Valores ");
        EXPECT_EQ(w.CdsTmp->RecordCount(), 6);
        EXPECT_EQ(w.CmbCampos->count(), 3);
        EXPECT_TRUE(w.BitBtnAceptar->isEnabled());
        EXPECT_FALSE(w.BitBtn3->isEnabled()) << "the help button has nothing to open";
        pick(w, "C1-002");
        w.BitBtnAceptar->click();
    }));
    EXPECT_EQ(lupa->Valores, (QStringList{"20567891", "C1-002"}));
    EXPECT_EQ(destino->FieldByName("NRO_CONT")->AsString(), "C1-002");
    EXPECT_EQ(destino->FieldByName("COD_EMPL")->AsFloat(), 20567891.0);
    // A field tagged 1001 passes a connected lookup's check unexamined, so a finished copy must
    // not leave that mark behind.
    EXPECT_EQ(ui::Tag(destino->FieldByName("NRO_CONT")), 0);
    // The window object is kept for the next use, but its list is closed once the choice is made.
    EXPECT_FALSE(Captura()->CdsTmp->Active());
}

TEST_F(Lookup, OtherTagAsksTheExampleDialogFirst)
{
    // With a tag other than 0 the example dialog comes in between. The selection window's handler
    // is registered first, yet its script already finds the single filtered row, so the example
    // dialog is answered before that script runs.
    ui::setTag(lupa.get(), 1);
    dialogs().onModal([](QDialog &window) {
        auto &w = static_cast<TCaptura &>(window);
        EXPECT_EQ(w.CdsTmp->RecordCount(), 1);
        w.BitBtnAceptar->click();
    });
    dialogs().onModal([](QDialog &window) {
        auto &qbe = static_cast<qbe::TKQBE &>(window);
        ASSERT_EQ(qbe.StringGrid1->rowCount(), 3);
        // The grid has a row for each column of the query, so row 1 is NRO_CONT. The example in
        // lower case finds C1-004.
        qbe.StringGrid1->item(1, 1)->setText("c1-004");
        qbe.SpdBttnNueva->click(); // saved for the selection window's class
        EXPECT_TRUE(QFile::exists(root.path() + "/Consultas/TCaptura/SQL001.kqb"));
        qbe.SpdBttnAceptar->click();
    });
    EXPECT_TRUE(MostrarCaptura(*lupa));
    EXPECT_EQ(lupa->Valores, (QStringList{"40789123", "C1-004"}));
    EXPECT_EQ(Captura()->KSDBQbe1->Dataset(), Captura()->CdsTmp);

    // Cancelling the example dialog leaves the list as opened, without rows.
    dialogs().onModal([](QDialog &window) {
        auto &w = static_cast<TCaptura &>(window);
        EXPECT_EQ(w.CdsTmp->RecordCount(), 0);
        EXPECT_FALSE(w.BitBtnAceptar->isEnabled());
        w.reject();
    });
    dialogs().onModal([](QDialog &window) { window.reject(); });
    EXPECT_FALSE(MostrarCaptura(*lupa));
}

TEST_F(Lookup, TitlesMustMatchTheColumns)
{
    // The message comes when the list opens empty, before the window, and again with the rows.
    const QString message = "[Error en TITULOS][Falta definicion de titulos]";
    // Two titles for three columns: the columns keep their own names as labels, while the search
    // box takes the titles by position and falls back to COD_CARG for the third.
    lupa->Titulos = QStringList{"Código", "Contrato"};
    dialogs().answer(ui::mrOk, message);
    dialogs().onModal([](QDialog &window) {
        auto &w = static_cast<TCaptura &>(window);
        EXPECT_EQ(w.CdsTmp->FieldByName("NRO_CONT")->DisplayLabel(), "NRO_CONT");
        EXPECT_EQ(w.CmbCampos->itemText(1), "Contrato");
        EXPECT_EQ(w.CmbCampos->itemText(2), "COD_CARG");
        w.reject();
    });
    dialogs().answer(ui::mrOk, message);
    MostrarCaptura(*lupa);
    lupa->Titulos = QStringList{"Código", "Contrato", "Cargo"};
    show([](TCaptura &w) {
        EXPECT_EQ(w.CdsTmp->FieldByName("COD_CARG")->DisplayLabel(), "Cargo");
        EXPECT_EQ(w.CmbCampos->itemText(2), "Cargo");
        w.reject();
    });
}

TEST_F(Lookup, AcceptStopsAtTheFirstFaultyLine)
{
    struct Case {
        QStringList variables;
        QStringList destino;
        const char *message;
        QStringList valores;
    } cases[] = {
        {{"cod_empl ", "  "}, {"COD_EMPL", "NRO_CONT"}, "[Error en VARIABLES][Linea (2) vacia ]", {"10456789"}},
        {{"COD_EMPL", "NO_HAY"}, {"COD_EMPL", "NRO_CONT"}, "[Error en VARIABLES][no existe variable <NO_HAY> en Query ]",
         {"10456789"}},
        {{"COD_EMPL", "NRO_CONT"}, {"COD_EMPL", " "}, "[Error en DESTINO][Linea (2) vacia ]", {"10456789", "C1-001"}},
    };
    for (const Case &c : cases) {
        lupa->Variables = c.variables;
        lupa->Destino = c.destino;
        // Drops the record of the previous case, so that the values checked below come from this
        // one.
        destino->Cancel();
        destino->Insert();
        // The result is true even though a line was faulty: the window was accepted, and the
        // message does not undo that.
        EXPECT_TRUE(show([&c](TCaptura &w) {
            pick(w, "C1-001");
            dialogs().answer(ui::mrOk, c.message);
            w.BitBtnAceptar->click();
        }));
        EXPECT_EQ(lupa->Valores, c.valores) << c.message;
        EXPECT_EQ(destino->FieldByName("COD_EMPL")->AsFloat(), 10456789.0) << "earlier lines are written";
    }
}

TEST_F(Lookup, BrowseStateIsNotWrittenAndCancelKeepsValores)
{
    // AppendRecord posts the row and leaves the dataset browsing. Accepting then fills Valores but
    // leaves the record as it was.
    destino->AppendRecord({1.0, "X", "Y"});
    EXPECT_TRUE(show([](TCaptura &w) {
        pick(w, "C1-003");
        // A double click accepts like the button. The index passed is that of the first row, yet
        // C1-003 is chosen, so it is the current row that counts.
        emit w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(0, 0));
    }));
    EXPECT_EQ(lupa->Valores, (QStringList{"30678912", "C1-003"}));
    EXPECT_EQ(destino->FieldByName("NRO_CONT")->AsString(), "X");

    // Cancelling returns false and leaves the Valores of the last accepted choice in place.
    EXPECT_FALSE(show([](TCaptura &w) { w.BitBtn2->click(); }));
    EXPECT_EQ(lupa->Valores, (QStringList{"30678912", "C1-003"}));
}

TEST_F(Lookup, IncrementalSearchKeepsToTheColumnsType)
{
    show([](TCaptura &w) {
        w.CmbCampos->setCurrentIndex(1); // NRO_CONT
        w.edtBusqueda->setText("c1-005");
        EXPECT_EQ(w.CdsTmp->FieldByName("NRO_CONT")->AsString(), "C1-005");
        w.CmbCampos->setCurrentIndex(0); // COD_EMPL, a number
        w.edtBusqueda->setText("4");
        EXPECT_EQ(w.edtBusqueda->text(), "4");
        // Sent straight to the box, so the outcome does not depend on the focus. A letter is
        // refused while the chosen column is a number.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QCoreApplication::sendEvent(w.edtBusqueda, &key);
        EXPECT_EQ(w.edtBusqueda->text(), "4");
        // The text in the second box is checked against the column type too: it is thrown away,
        // and the search text stays at 4.
        w.edtValor->setText("abc");
        w.SpeedButton1->click();
        EXPECT_EQ(w.edtBusqueda->text(), "4");
        EXPECT_EQ(w.edtValor->text(), "");
        w.reject();
    });
}

// Typed as a user types: each key goes where the focus is.
void typeWhereTheFocusIs(const QString &text)
{
    // The focus is looked up again for each key. If a search step moved it to the grid, the
    // following keys would go there and the box would end up with only part of the text.
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, c.toLatin1());
    }
}

TEST_F(Lookup, SearchBoxKeepsTheFocusAndNumbersMatchTheirLeadingDigits)
{
    show([](TCaptura &w) {
        // Without an active window there is no focus widget, and the typing helper would stop at
        // its first key.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.edtBusqueda->setFocus();
        w.CmbCampos->setCurrentIndex(1); // NRO_CONT
        typeWhereTheFocusIs("c1-005");
        EXPECT_EQ(QApplication::focusWidget(), w.edtBusqueda);
        EXPECT_EQ(w.edtBusqueda->text(), "c1-005");
        EXPECT_EQ(w.CdsTmp->FieldByName("NRO_CONT")->AsString(), "C1-005");
        EXPECT_EQ(w.CdsTmp->State(), db::dsBrowse);

        w.CmbCampos->setCurrentIndex(0); // COD_EMPL, a number
        w.edtBusqueda->clear();
        // The number is matched as text from its first digit: 306 stands at 30678912, although no
        // employee has the value 306.
        typeWhereTheFocusIs("306");
        EXPECT_EQ(QApplication::focusWidget(), w.edtBusqueda);
        EXPECT_EQ(w.CdsTmp->FieldByName("COD_EMPL")->AsString(), "30678912");

        // The list is for choosing: a key on the grid edits nothing.
        w.DBGrid1->setFocus();
        QTest::keyClick(w.DBGrid1, Qt::Key_A);
        EXPECT_EQ(w.CdsTmp->State(), db::dsBrowse);
        EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1); // no cell editor took it
        w.reject();
    });
}

TEST_F(Lookup, ParametersOfValidationMode)
{
    // Each case spoils one property of an otherwise complete component. The first changes nothing,
    // and its null message means that the parameters must be accepted.
    struct Case {
        std::function<void(TKPField &)> change;
        const char *message;
    } cases[] = {
        {[](TKPField &) {}, nullptr},
        {[](TKPField &k) { k.DataBaseName = " "; }, " Error pendiente definir nombre de base de datos en [KPFEmpleado]"},
        {[](TKPField &k) { k.DataSet = nullptr; }, " Error pendiente definir query destino en [KPFEmpleado]"},
        {[](TKPField &k) { k.Destino = QStringList{"COD_EMPL"}; },
         " Error en parametrización de componente [KPFEmpleado] número de campos en variables y destino deben ser "
         "iguales "},
        {[](TKPField &k) { k.Variables.clear(), k.Destino.clear(); },
         " Error en parametrización de componente [KPFEmpleado] campos en variables y destino no definidos "},
        {[](TKPField &k) { k.Destino = QStringList{"COD_EMPL", " OTRO "}; },
         " Error en parametrización de componente [KPFEmpleado] \r el campo [OTRO] no fue encontrado en query "
         "[QryDestino]"},
        {[](TKPField &k) { k.AliasField = "a.b"; },
         " Error en parametrización de componente [KPFEmpleado] \r caracter [.] no valido en propiedad [AliasName] "},
    };
    for (const Case &c : cases) {
        // A new component for every case, so that a spoiled property does not carry over to the
        // next one.
        TKPField k;
        k.setObjectName("KPFEmpleado");
        k.DataBaseName = "DBPravel";
        k.DataSet = destino.get();
        k.Variables = lupa->Variables;
        k.Destino = lupa->Destino;
        c.change(k);
        if (c.message)
            dialogs().answer(ui::mrOk, c.message);
        EXPECT_EQ(k.ValidarParametros(), c.message == nullptr);
    }
}

// Adds what checking typed values needs: a query to run the check with, and a window that owns the
// lookup. Tests reach the lookup through k(), because the inherited pointer is empty once
// ownership has passed.
class Validation : public Lookup {
protected:
    void SetUp() override
    {
        Lookup::SetUp();
        if (IsSkipped())
            return;
        // Only the plain pointer is handed over; the fixture keeps the query alive until after
        // TearDown.
        query = server->dataset(QString());
        setValidationQuery(query.get());
        window = new QWidget;
        rtl::Application::instance().Adopt(window);
        // The window becomes the owner first, then the smart pointer lets go. Without the release
        // the lookup would be deleted twice.
        lupa->setParent(window);
        lupa.release();
        k().Validate = true;
        k().DataBaseName = "DBPravel";
        k().SQL = QStringList{"SELECT COD_EMPL, NOM_EMPL", "FROM BI_EMPLE", "WHERE COD_EMPR = 1"};
        k().Variables = QStringList{"COD_EMPL"};
        k().Destino = QStringList{"COD_EMPL"};
        k().LookUpField = "NOM_EMPL";
    }
    // Deletes the lookup along with the window while the target dataset and the query still exist.
    // After a skipped SetUp the pointer is null and this does nothing.
    void TearDown() override { delete window; }
    TKPField &k() { return *window->findChild<TKPField *>(); }

    std::unique_ptr<data::SClientDataSet> query;
    QWidget *window = nullptr;
};

TEST_F(Validation, TypedValueIsCheckedAgainstTheList)
{
    int before = 0;
    // Both handlers are set before the lookup connects to the field, which must go on calling
    // them. The counts of 1 below show that each runs once per value, even after connecting twice.
    destino->FieldByName("COD_EMPL")->OnValidate = [&](db::Field &) { ++before; };
    int changes = 0;
    destino->FieldByName("COD_EMPL")->OnChange = [&](db::Field &) { ++changes; };
    k().Conectar_Eventos();
    k().Conectar_Eventos(); // again: the field's own handlers stay the ones kept
    ASSERT_EQ(LupasCount(), 1);
    db::Field &field = *destino->FieldByName("COD_EMPL");
    EXPECT_EQ(ui::Tag(&field), 1);

    destino->Insert();
    field.setAsFloat(20567891);
    EXPECT_EQ(k().LookUpValue, "María Elena");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(changes, 1);
    // The condition is put directly after WHERE, in front of the existing one, and the text of the
    // component itself is changed.
    EXPECT_EQ(k().SQL[2], "WHERE COD_EMPL = 20567891  and  COD_EMPR = 1");
    EXPECT_FALSE(query->Active());

    // Gives the statement its plain WHERE line again; since a check rewrites SQL in place, the old
    // condition for 20567891 would otherwise remain in it.
    k().AssignSQL = [this](QObject *) { k().SQL[2] = "WHERE COD_EMPR = 1"; };
    dialogs().answer(ui::mrOk, " Valor para campo [COD_EMPL] no valido ");
    EXPECT_THROW(field.setAsFloat(99), rtl::EAbort);
    EXPECT_TRUE(field.IsNull());

    // Both settings raise EAbort on a refused value. They differ in what is left in the field:
    // null before, and from here on the previous value, 10456789.
    k().AbortOnError = true;
    field.setAsFloat(10456789);
    dialogs().answer(ui::mrOk, " Valor para campo [COD_EMPL] no valido ");
    EXPECT_THROW(field.setAsFloat(99), rtl::EAbort);
    EXPECT_EQ(field.AsFloat(), 10456789.0);
}

TEST_F(Validation, TextValuesAreQuotedLiterals)
{
    k().Variables = QStringList{"NOM_EMPL"};
    k().Destino = QStringList{"NOM_EMPL"};
    k().LookUpField = "NRO_CONT"; // not a column of BI_EMPLE
    k().AliasField = "E";
    k().SQL = QStringList{"SELECT E.NOM_EMPL FROM BI_EMPLE E WHERE E.COD_EMPR = 1"};
    k().AssignSQL = [this](QObject *) { k().SQL = QStringList{"SELECT E.NOM_EMPL FROM BI_EMPLE E WHERE E.COD_EMPR = 1"}; };
    k().Conectar_Eventos();
    destino->Insert();
    dialogs().answer(ui::mrOk, " Valor para campo [NOM_EMPL] no valido ");
    // The quotes must stay part of the compared text. If the first one ended the literal, the OR
    // would make the condition true for existing rows and the value would be accepted.
    EXPECT_THROW(destino->FieldByName("NOM_EMPL")->setAsString("x' OR '1'='1"), rtl::EAbort);
    dialogs().answer(ui::mrOk, " Error de parametrización de componente [KPFEmpleado] campo LookUpField [NRO_CONT] no "
                               "encontrado en query de consulta ");
    // Rosa is found, so the value stays. The missing lookup column gives a message of its own but
    // raises no exception.
    destino->FieldByName("NOM_EMPL")->setAsString("Rosa");
    // The alias is put before the column, and WHERE is also found in the middle of a line.
    EXPECT_EQ(k().SQL[0], "SELECT E.NOM_EMPL FROM BI_EMPLE E WHERE E.NOM_EMPL = 'Rosa'  and  E.COD_EMPR = 1");
}

TEST_F(Validation, ValueFromTheListSkipsTheCheck)
{
    k().Conectar_Eventos();
    destino->Insert();
    // The mark for a value that comes from the list. With it 99 is taken unchecked, the same
    // number that is refused when typed.
    ui::setTag(destino->FieldByName("COD_EMPL"), 1001);
    destino->FieldByName("COD_EMPL")->setAsFloat(99); // no query, no message
    EXPECT_EQ(destino->FieldByName("COD_EMPL")->AsFloat(), 99.0);
}

TEST_F(Validation, AtMostThirtyLookupsValidate)
{
    // Adds 30 lookups to the fixture's own, which makes 31, one more than allowed.
    for (int i = 0; i < kMaxLupas; ++i) {
        auto *extra = new TKPField(window);
        extra->setObjectName(QStringLiteral("KPF%1").arg(i));
        extra->Validate = true;
        extra->DataBaseName = "DBPravel";
        extra->DataSet = destino.get();
        extra->Variables = extra->Destino = QStringList{"NRO_CONT"};
    }
    dialogs().answer(ui::mrOk, " Error se ha superado el máximo número \r de componentes lupa por aplicación [30]");
    // One call on one component connects the other validating lookups of the window as well. The
    // one over the limit is still counted, but the application is told to terminate.
    k().Conectar_Eventos();
    EXPECT_EQ(LupasCount(), kMaxLupas + 1);
    EXPECT_TRUE(rtl::Application::instance().Terminated());
    EXPECT_NE(Lupa(30), nullptr);
}

} // namespace
