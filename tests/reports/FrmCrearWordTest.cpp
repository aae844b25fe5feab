// The creation window with the real server and the scripted dialogs: available fields, default
// names after saved definitions, generating, the template, the word processor and saving.
#include "reports/FrmCrearWord.h"
#include "reports/FrmEditarWord.h"
#include "reports/FrmEliminarWord.h"
#include "reports/WordMerges.h"

#include "controls/KsListCodigo.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "support/ModuleConnection.h"
#include "support/ServerSuite.h"
#include "uisupport/RecordingDesktop.h"
#include "uisupport/ScriptedDialogs.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using reports::TFrmCrearWord;
using uisupport::dialogs;

// Runs the window against a real server while its rows come from a dataset in memory. rows is a
// member because the window holds a pointer to it; the tests' windows are locals and go away
// before it.
class CrearWord : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ServerSuite::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be checked for here.
        if (IsSkipped()) return; // no server of that engine here
        // Sends the standard locations to test folders, so the files of the user running the tests
        // stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        connection = testsupport::connectModule(*server);
        ASSERT_NE(connection, nullptr);
        rows.FieldDefs().Add(QStringLiteral("COD_EMPR"), db::ftInteger);
        rows.FieldDefs().Add(QStringLiteral("COD_EMPL"), db::ftInteger);
        rows.FieldDefs().Add(QStringLiteral("NOM_EMPL"), db::ftString, 40);
        rows.FieldDefs().Add(QStringLiteral("CAS_CONT"), db::ftInteger);
        rows.CreateDataSet();
        rows.FieldByName(QStringLiteral("NOM_EMPL"))->setDisplayLabel(QStringLiteral("Nombre"));
        // Hidden on screen but still expected in the list of available fields, unlike COD_EMPR and
        // CAS_CONT.
        rows.FieldByName(QStringLiteral("COD_EMPL"))->setVisible(false);
        rows.AppendRecord({1, 7, QStringLiteral("Ana Pérez"), 0});
    }

    std::unique_ptr<TFrmCrearWord> window(const QString &program)
    {
        auto frm = std::make_unique<TFrmCrearWord>(nullptr, connection.get());
        // User, program, form and rows are set before CargarCampos and show, because the field
        // list and the default names depend on them.
        frm->gStCodiUsua = QStringLiteral("ADMIN");
        frm->gStNombProg = program;
        frm->gStForma = QStringLiteral("FrmNmVelso");
        frm->gQrPrinc = &rows;
        frm->CargarCampos();
        frm->show();
        // File names are joined straight onto these folders, hence the slash at the end, and the
        // files land in the temporary directory.
        frm->LblDirDatos->setText(dir.path() + QLatin1Char('/'));
        frm->LblDirPlantilla->setText(dir.path() + QLatin1Char('/'));
        return frm;
    }

    std::unique_ptr<data::SDCOMConnection> connection;
    db::ClientDataSet rows;
    QTemporaryDir dir;
};

TEST_F(CrearWord, HiddenFieldsStayAndAuditAndCaseFieldsGo)
{
    auto frm = window(QStringLiteral("PRGCWLIST"));
    EXPECT_EQ(frm->LstDisponibles->Codigos(), (QStringList{QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL")}));
    EXPECT_EQ(frm->gStCodEmpl, QStringLiteral("COD_EMPL"));
    // Codes and visible items are two lists matched by position, so a calculated entry has to be
    // added to both.
    frm->LstDisponibles->Codigos().append(QStringLiteral("&CALCULADO"));
    frm->LstDisponibles->addItem(QStringLiteral("Calculado"));
    frm->BtnSeleccionarTodos->click();
    EXPECT_EQ(frm->ListaCamposGenerados(), QStringLiteral("COD_EMPL,NOM_EMPL,&CALCULADO"));
    frm->BtnDisponerTodos->click();
    // Moved back, the calculated entry is gone and only the fields of the dataset remain.
    EXPECT_EQ(frm->LstDisponibles->Codigos(), (QStringList{QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL")}));
}

TEST_F(CrearWord, DefaultNamesFollowTheSavedDefinitions)
{
    reports::WordMerges merges(connection.get(), QStringLiteral("PRGCWNAME"), QStringLiteral("ADMIN"));
    merges.Save(QStringLiteral("a"), QStringLiteral("/a"), QStringLiteral("/a"), QStringLiteral("NOM_EMPL"));
    merges.Save(QStringLiteral("b"), QStringLiteral("/b"), QStringLiteral("/b"), QStringLiteral("NOM_EMPL"));
    auto frm = window(QStringLiteral("PRGCWNAME"));
    // Two saved definitions make this the third, written as 3 in the name and as 03 in the file
    // names.
    EXPECT_EQ(frm->EdtNombre->text(), QStringLiteral("Combinación Word 3"));
    EXPECT_EQ(frm->EdtArchivoDatos->text(), QStringLiteral("CW_Data03_FrmNmVelso.txt"));
    EXPECT_EQ(frm->EdtArchivoPlantilla->text(), QStringLiteral("CW_Plan03_FrmNmVelso.docx"));
}

TEST_F(CrearWord, SavingBeforeTheTemplateExistsIsRefused)
{
    auto frm = window(QStringLiteral("PRGCWEARLY"));
    // Row 1 is NOM_EMPL; row 0 is the hidden COD_EMPL.
    frm->LstDisponibles->item(1)->setSelected(true);
    frm->BtnSeleccionarAlgunos->click();
    frm->BtnGenerar->click();
    ASSERT_TRUE(frm->BtnGuardar->isEnabled());
    // The answer has to be queued before the call, since the question is asked and answered inside
    // it.
    dialogs().answer(ui::mrYes, QStringLiteral("Desea Guardar Esta Definición de Combinación con Word?"));
    try {
        // Called directly and not through the button, so that the exception reaches the catch
        // below; one raised in a click goes to the error display.
        frm->GuardarReporte();
        ADD_FAILURE() << "saved without a template";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Archivo de Plantilla de Word no Existe o no ha sido Creado."));
    }
    EXPECT_FALSE(frm->gBoCreoReporte);
}

TEST_F(CrearWord, GenerateTemplateAndSaveStoreTheDefinition)
{
    // Must exist before the template button is pressed: it records the started program, which the
    // checks below read.
    uisupport::RecordingDesktop desktop;
    auto frm = window(QStringLiteral("PRGCWFULL"));
    frm->LstDisponibles->item(1)->setSelected(true);
    frm->BtnSeleccionarAlgunos->click();
    frm->BtnGenerar->click();
    EXPECT_TRUE(frm->gBoGeneroReporte);
    frm->BtnPlantilla->click();
    const QString plan = dir.filePath(QStringLiteral("CW_Plan01_FrmNmVelso.docx"));
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, QStringLiteral("libreoffice"));
    EXPECT_EQ(desktop.started[0].arguments, (QStringList{QStringLiteral("--writer"), plan}));
    EXPECT_TRUE(QFile::exists(plan));
    dialogs().answer(ui::mrYes);
    frm->BtnGuardar->click();
    EXPECT_TRUE(frm->gBoCreoReporte);
    EXPECT_FALSE(frm->BtnGuardar->isEnabled());
    // A separate WordMerges object reads the definition back, so the checks see what was stored
    // and not what the window holds.
    reports::WordMerges merges(connection.get(), QStringLiteral("PRGCWFULL"), QStringLiteral("ADMIN"));
    const auto saved = merges.Find(1);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Campos, QStringLiteral("NOM_EMPL"));
    EXPECT_EQ(saved->RutaPlantilla, plan);
    EXPECT_EQ(saved->RutaDatos, dir.filePath(QStringLiteral("CW_Data01_FrmNmVelso.txt")));
}

TEST_F(CrearWord, EditingRenamesOnlyAfterYesAndRefusesABlankName)
{
    reports::WordMerges merges(connection.get(), QStringLiteral("PRGCWEDW"), QStringLiteral("ADMIN"));
    merges.Save(QStringLiteral("Carta"), QStringLiteral("/docs/p.docx"), QStringLiteral("/datos/d.txt"),
                QStringLiteral("NOM_EMPL"));
    reports::TFrmEditarWord frm(nullptr, merges);
    frm.Cargar();
    frm.LstDocumentos->setCurrentRow(0);
    // The stored path is split at the last slash into folder and file name.
    EXPECT_EQ(frm.LblDirDatos->text(), QStringLiteral("/datos/"));
    EXPECT_EQ(frm.EdtArchivoPlantilla->text(), QStringLiteral("p.docx"));
    EXPECT_FALSE(frm.BtnActualizar->isEnabled());
    frm.EdtNombre->clear();
    // clear() changes the text without emitting textEdited, which Qt sends only for user edits, so
    // the signal is sent by hand.
    emit frm.EdtNombre->textEdited(QString());
    ASSERT_TRUE(frm.BtnActualizar->isEnabled());
    dialogs().answer(ui::mrYes, QStringLiteral("Esta Seguro Desea Cambiar la Información de la Combinación con Word?"));
    frm.BtnActualizar->click(); // "Nuevo Nombre del Reporte Inválido." reaches the error display
    // The blank name was refused after the Yes, so the change is still pending and the stored name
    // is as before.
    EXPECT_TRUE(frm.BtnActualizar->isEnabled());
    EXPECT_EQ(merges.Find(1)->Nombre, QStringLiteral("Carta"));
    // No signal is needed this time because the button is still enabled.
    frm.EdtNombre->setText(QStringLiteral("Carta Nueva"));
    dialogs().answer(ui::mrYes);
    frm.BtnActualizar->click();
    EXPECT_FALSE(frm.BtnActualizar->isEnabled());
    EXPECT_EQ(frm.LstDocumentos->item(0)->text(), QStringLiteral("Carta Nueva"));
    EXPECT_EQ(merges.Find(1)->Nombre, QStringLiteral("Carta Nueva"));
    EXPECT_EQ(merges.Find(1)->RutaDatos, QStringLiteral("/datos/d.txt"));
}

TEST_F(CrearWord, DeleteWindowReportsTheConfirmationAndTheChosenNumbers)
{
    reports::TFrmEliminarWord frm;
    frm.LstDocumentos->addItems({QStringLiteral("Uno"), QStringLiteral("Tres")});
    // Codes are the saved numbers and not the row positions: Tres is row 1 but has number 3, which
    // the last check expects.
    frm.LstDocumentos->setCodigos({QStringLiteral("1"), QStringLiteral("3")});
    frm.LstDocumentos->item(1)->setSelected(true);
    dialogs().answer(ui::mrNo, QStringLiteral("Esta Seguro Desea Eliminar los Reportes Dinámicos Seleccionados?"));
    frm.BtnAceptar->click();
    // Answering No still leaves the dialog accepted, so a caller has to look at
    // gBoEliminoPlantilla and not at the result.
    EXPECT_FALSE(frm.gBoEliminoPlantilla);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    dialogs().answer(ui::mrYes);
    frm.BtnAceptar->click();
    EXPECT_TRUE(frm.gBoEliminoPlantilla);
    EXPECT_EQ(frm.Seleccionados(), QList<int>{3});
}

} // namespace
