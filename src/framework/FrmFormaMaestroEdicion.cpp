// Editing rules, cut/copy/paste, grid keys and group operations of the master form.
#include "FrmFormaMaestro.h"

#include "FrmGnUpdate.h"
#include "GroupStatements.h"

#include "controls/KNavegador.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace framework {

namespace {

const QString kCR = QStringLiteral("\r");

// Each value is the position of that right's letter in the session's gStPermisos string, so the
// numbers must keep matching the order of the letters.
enum Permiso { pmEditar = 0, pmInsertar = 1, pmBorrar = 2 };

// Takes one character at the position of the right and compares it with N. With "SNS", pmInsertar
// reads position 1, finds N and denies; pmEditar reads S and does not. A string too short for the
// position gives an empty piece, which does not deny.
bool denegado(Permiso permiso)
{
    return rtl::Session().gStPermisos.mid(permiso, 1) == QLatin1String("N");
}

// Counts both OK and Yes as consent, so the same helper serves callers that pass MB_OKCANCEL and
// those that pass MB_YESNO. Every other answer is a refusal.
bool confirmar(const QString &text, const QString &caption, unsigned buttons)
{
    const int answer = ui::Dialogs::instance().MessageBox(text, caption, buttons | ui::MB_ICONQUESTION);
    return answer == ui::IDOK || answer == ui::IDYES;
}

void avisar(const QString &text, const QString &caption)
{
    ui::Dialogs::instance().MessageBox(text, caption, ui::MB_OK | ui::MB_ICONWARNING);
}

// The system clipboard side of cut, copy and paste: the focused text box or picture.
enum class Portapapeles { Cortar, Copiar, Pegar };

// Returns true when the focused widget is an Edit, even if the action changed nothing, so that the
// caller stops trying other types. A null focus fails the cast and gives false.
template <typename Edit> bool editarTexto(QWidget *focus, Portapapeles action)
{
    auto *edit = qobject_cast<Edit *>(focus);
    if (!edit) return false;
    switch (action) {
    case Portapapeles::Cortar: edit->cut(); break;
    case Portapapeles::Copiar: edit->copy(); break;
    case Portapapeles::Pegar: edit->paste(); break;
    }
    return true;
}

// Tries the three text widgets in turn and falls back to a label with a picture. With no focus, or
// with another kind of widget, nothing happens.
void usarPortapapeles(Portapapeles action)
{
    QWidget *focus = QApplication::focusWidget();
    if (editarTexto<QLineEdit>(focus, action) || editarTexto<QTextEdit>(focus, action)
        || editarTexto<QPlainTextEdit>(focus, action))
        return;
    auto *picture = qobject_cast<QLabel *>(focus);
    if (!picture || picture->pixmap().isNull()) return;
    if (action == Portapapeles::Pegar) return picture->setPixmap(QApplication::clipboard()->pixmap());
    // Cut has to put the picture on the clipboard before it clears the label, since the label is
    // the source of the copy.
    QApplication::clipboard()->setPixmap(picture->pixmap());
    if (action == Portapapeles::Cortar) picture->clear();
}

// Runs `step` with the display frozen, released also when it fails.
template <typename F> void congelado(db::DataSet &dataSet, F step)
{
    // Each DisableControls() is matched by one EnableControls() on either way out. The rethrow
    // passes the failure on to the caller once the display is released.
    dataSet.DisableControls();
    try {
        step();
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

// Nothing is cached: every call goes to the application server, and a failure there reaches the
// caller.
rtl::Variant fechaServidor(data::SDCOMConnection &connection)
{
    return connection.AppServer().Call(QStringLiteral("BuscarFechaServidor"));
}

// The record clipboard takes the value of every field of the main dataset, by position.
void copiarRegistro(TfrmFormaMaestro &window)
{
    db::DataSet *main = window.MainDataSet();
    if (!main || !main->Active()) return;
    // The list belongs to the class and not to one window, so a later copy from any window
    // replaces it whole. A closed dataset returns earlier and leaves the previous copy in place.
    rtl::VariantList &clipboard = TfrmFormaMaestro::PortapapelesRegistro();
    clipboard = rtl::VariantList(main->FieldCount());
    for (int i = 0; i < main->FieldCount(); ++i) clipboard[i] = main->Fields()[i]->Value();
    window.gBoCopyPaste = true;
}

// A new row with the clipboard's values and the stamps of an addition.
void pegarRegistro(TfrmFormaMaestro &window)
{
    db::DataSet *main = window.MainDataSet();
    if (!main || !main->Active()) return;
    // An edit or insertion in progress is discarded, not posted, before the new row is started.
    if (main->State() == db::dsEdit || main->State() == db::dsInsert) main->Cancel();
    main->Insert();
    const rtl::VariantList &clipboard = TfrmFormaMaestro::PortapapelesRegistro();
    // Matching is by index, not by field name. With 3 copied values and 5 fields, fields 0 to 2
    // take values and fields 3 and 4 get one only if they are stamps. The three ACT_ names are
    // tested first, so the copied user, time and state are never carried over. The row is left
    // unposted.
    for (int i = 0; i < main->FieldCount(); ++i) {
        db::Field *field = main->Fields()[i];
        const QString name = field->FieldName().toUpper();
        // The try sits inside the loop so that one failure costs one field. It also covers the
        // request for the server time, in which case ACT_HORA is what stays unset.
        try {
            if (name == QLatin1String("ACT_USUA")) field->setAsString(rtl::Session().gStCodUsua);
            else if (name == QLatin1String("ACT_HORA")) field->setValue(fechaServidor(*window.DCOMCnction));
            else if (name == QLatin1String("ACT_ESTA")) field->setAsString(QStringLiteral("A"));
            else if (i < clipboard.size()) field->setValue(clipboard[i]);
        } catch (const std::exception &) {
            // a value that does not fit this field leaves it empty; the others are still pasted
        }
    }
}

} // namespace

// --- rights and dataset events --------------------------------------------------------------

void TfrmFormaMaestro::BeforeEditMaestro(db::DataSet &dataSet)
{
    // The right is checked before the handler kept in fBeforeEditAnt, which therefore runs only
    // for an edit that is allowed.
    if (denegado(pmEditar)) rtl::Abort();
    if (fBeforeEditAnt) fBeforeEditAnt(dataSet);
}

void TfrmFormaMaestro::BeforeInsertMaestro(db::DataSet &dataSet)
{
    if (denegado(pmInsertar)) rtl::Abort();
    if (fBeforeInsertAnt) fBeforeInsertAnt(dataSet);
}

// The order is right, question, kept handler: a user without the right is never asked, and the
// kept handler does not run for a delete the user refused.
void TfrmFormaMaestro::BeforeDeleteMaestro(db::DataSet &dataSet)
{
    if (denegado(pmBorrar)) rtl::Abort();
    if (!confirmar(QStringLiteral("Eliminar Registro ?"), rtl::Application::instance().Title, ui::MB_OKCANCEL))
        rtl::Abort();
    if (fBeforeDeleteAnt) fBeforeDeleteAnt(dataSet);
}

// Automatic editing starts on and is switched off for an empty result, where there is no row to
// edit. The kept handler comes last, so it finds the count and the controls already set and may
// change them.
void TfrmFormaMaestro::AfterOpenMaestro(db::DataSet &dataSet)
{
    dtsFrm->setAutoEdit(true);
    Panel4->setText(QString::number(dataSet.RecordCount()));
    if (dataSet.IsEmpty()) {
        KNvgdrFrm->button(controls::nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
    if (fAfterOpenAnt) fAfterOpenAnt(dataSet);
}

// Applies the empty-dataset rule again on each data change, so automatic editing returns once a
// row exists. A source with no dataset, or a closed one, keeps it on.
void TfrmFormaMaestro::dtsFrmDataChange(db::DataSource &source, db::Field *)
{
    source.setAutoEdit(true);
    if (source.DataSet() && source.DataSet()->Active() && source.DataSet()->IsEmpty()) {
        KNvgdrFrm->button(controls::nbEdit)->setEnabled(false);
        source.setAutoEdit(false);
    }
}

void TfrmFormaMaestro::BeforePostMaestro(db::DataSet &dataSet)
{
    // The entry is found by the address of the dataset. One that is not in the list gets neither
    // the time stamp nor a kept handler.
    const auto entry = std::find_if(ListaBeforePost.cbegin(), ListaBeforePost.cend(),
                                    [&](const BeforePostEntry &e) { return e.dataSet == &dataSet; });
    if (entry == ListaBeforePost.cend()) return;
    // ACT_HORA is optional, hence the test on FindField. The stamp is set before the kept handler,
    // which sees the new time and has the last word on it.
    if (db::Field *hora = dataSet.FindField(QStringLiteral("ACT_HORA"))) hora->setValue(fechaServidor(*DCOMCnction));
    if (entry->kept) entry->kept(dataSet);
}

// --- cut, copy and paste of records ---------------------------------------------------------

void TfrmFormaMaestro::SpbCortarClick()
{
    db::DataSet *main = MainDataSet();
    if (!main || !main->Active()) return;
    // Edit() comes before the copy, so an edit that is refused by an exception leaves the record
    // clipboard as it was.
    main->Edit();
    copiarRegistro(*this);
    // Clearing must follow the copy, or empty values would be copied. Fields that cannot be
    // modified keep their value, and the row stays in edit without being posted here.
    for (int i = 0; i < main->FieldCount(); ++i) {
        db::Field *field = main->Fields()[i];
        if (field->CanModify()) field->Clear();
    }
    usarPortapapeles(Portapapeles::Cortar);
}

void TfrmFormaMaestro::spCopiarClick()
{
    copiarRegistro(*this);
    usarPortapapeles(Portapapeles::Copiar);
}

// Copies the record alone; unlike spCopiarClick it leaves the system clipboard untouched.
void TfrmFormaMaestro::SpeedButton2Click()
{
    copiarRegistro(*this);
}

void TfrmFormaMaestro::SpbPegarClick()
{
    pegarRegistro(*this);
    usarPortapapeles(Portapapeles::Pegar);
}

void TfrmFormaMaestro::SpeedButton4Click()
{
    pegarRegistro(*this);
}

// --- grid keys ------------------------------------------------------------------------------

bool TfrmFormaMaestro::DBGFrmKeyDown(QKeyEvent &event)
{
    db::DataSet *main = MainDataSet();
    // Tab counts only in the last column: with 5 columns that is index 4, and in columns 0 to 3
    // the method returns false before touching the dataset.
    const int lastColumn = DBGFrm->model() ? DBGFrm->model()->columnCount() - 1 : -1;
    const bool tab = event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier)
                     && DBGFrm->currentIndex().column() == lastColumn;
    if (!main || !main->Active() || (event.key() != Qt::Key_Down && !tab)) return false;
    // A new row nobody typed in yet stays where it is: there is nothing to post or to add.
    if (main->State() == db::dsInsert && !main->Modified()) return true;
    bool alFinal = false;
    congelado(*main, [&] {
        // Finds out whether a row follows by stepping onto it. If Next() does not reach the end,
        // Prior() goes back to the starting row; the display is frozen so that this probe does not
        // show.
        main->Next();
        alFinal = main->Eof();
        if (!alFinal) main->Prior();
    });
    if (!alFinal) return false;
    // Past the last row the grid appends one, when the user may insert.
    if (!denegado(pmInsertar) && main->State() == db::dsBrowse && main->CanModify()) main->Append();
    return true;
}

void TfrmFormaMaestro::DBGFrmKeyPress(QString &text)
{
    // Only columns whose field has Tag 1 are changed, and the text is altered in place. The range
    // covers plain a to z, so "añb" becomes "AñB".
    const db::Field *field = DBGFrm->fieldAt(DBGFrm->currentIndex().column());
    if (!field || field->Tag() != 1) return;
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
}

// --- group delete ---------------------------------------------------------------------------

QStringList TfrmFormaMaestro::GenerarSqlBorrado()
{
    data::SClientDataSet *main = MainQuery();
    if (!main) return {QStringLiteral(" DELETE ")};
    return SqlBorradoGrupo(main->CommandText());
}

// Right, open dataset and consent are all checked before the first row is touched.
void TfrmFormaMaestro::LogRegistro1Click()
{
    if (denegado(pmBorrar)) return avisar(QStringLiteral("Usuario No Tiene Permiso De Borrado"), TituloVentana());
    db::DataSet *main = MainDataSet();
    if (!main || !main->Active()) return;
    if (!confirmar(QStringLiteral("Realmente Desea Borrar Toda La Selección ?"), TituloVentana(), ui::MB_OKCANCEL)) return;
    congelado(*main, [&] {
        // There is no Next() in the loop because each deletion brings another row under the
        // cursor. A failure ends the loop and releases the display, but rows already deleted are
        // not put back here.
        main->First();
        while (!main->IsEmpty()) main->Delete();
    });
}

void TfrmFormaMaestro::LogGeneral1Click()
{
    if (denegado(pmBorrar)) return avisar(QStringLiteral("Usuario No Tiene Permiso De Borrado"), TituloVentana());
    data::SClientDataSet *main = MainQuery();
    if (!main) return;
    // The statement is completed before the question, so an error while building it appears before
    // the user is asked to confirm.
    const QString statement = SustituirParametros(GenerarSqlBorrado().join(QStringLiteral("\r\n")).trimmed(), main->Params());
    if (!confirmar(QStringLiteral("Realmente Desea Borrar Toda La Selección?"), TituloVentana(), ui::MB_YESNO)) return;
    // The first slot carries an array with the statement; the third is read after the call as the
    // error text when the result is not 1.
    rtl::VariantList args{rtl::VarArrayOf({statement}), rtl::Variant(), rtl::Variant()};
    if (DCOMCnction->AppServer().Call(QStringLiteral("EjecutarSQL"), args).toInt() != 1)
        throw rtl::Exception(QStringLiteral("Error al borrar los Registros seleccionados: ") + kCR + rtl::VarToStr(args[2]));
    // Reached only after the server answered 1, so a failed delete leaves no log row. The dataset
    // is then closed because its rows were read before the delete.
    EscribirLogGeneral(QStringLiteral("D"), statement);
    main->Close();
}

// --- group update ---------------------------------------------------------------------------

void TfrmFormaMaestro::LogRegistro2Click()
{
    if (denegado(pmEditar))
        return avisar(QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo"), TituloVentana());
    db::DataSet *main = MainDataSet();
    if (!main || !main->Active()) return;
    QString pares;
    TFrmGnUpdate ventana(this);
    // Leaving the dialog, or accepting it with no changes, ends here with no question and no row
    // edited.
    if (!ventana.FboGn_EstructurarCambios(Lista, pares, DBQbe1->SQLUpperCase) || pares.isEmpty()) return;
    if (!confirmar(QStringLiteral("Realmente Desea Actualizar Toda La Selección?"), TituloVentana(), ui::MB_OKCANCEL)) return;
    const QStringList pairs = pares.split(QLatin1Char(','));
    congelado(*main, [&] {
        for (main->First(); !main->Eof(); main->Next()) {
            main->Edit();
            for (const QString &pair : pairs) {
                // Cuts at the first equals sign, so later ones stay in the value. "NOMBRE =A=B"
                // gives field NOMBRE, trimmed, and value "A=B", taken as it is.
                const qsizetype equal = pair.indexOf(QLatin1Char('='));
                main->FieldByName(pair.left(equal).trimmed())->setAsString(pair.mid(equal + 1));
            }
            main->Post();
        }
    });
    main->Close();
}

void TfrmFormaMaestro::LogGeneral2Click()
{
    if (denegado(pmEditar))
        return avisar(QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo"), TituloVentana());
    data::SClientDataSet *main = MainQuery();
    if (!main) return;
    // The result is not used, so this check can stop the operation only by throwing, which happens
    // before the dialog opens.
    VerificarConsultaGrupo(main->CommandText());
    const QString codUsua = rtl::Session().gStCodUsua;
    QString sql;
    TFrmGnUpdate ventana(this);
    if (!ventana.FboGn_EstructurarUpdate(Lista, DBQbe1->SQLUpperCase, codUsua, sql, *main)) return;
    if (!confirmar(QStringLiteral("Realmente Desea Actualizar Toda La Selección?"), TituloVentana(), ui::MB_OKCANCEL)) return;
    const QString statement = SustituirParametros(sql.trimmed(), main->Params());
    // Declared outside the try so that the catch can still read the server's text in args[2].
    rtl::VariantList args{rtl::Variant(), rtl::Variant(), rtl::Variant()};
    try {
        // This call sends four items: statement, user, server time and "M". Asking for the time
        // inside the try gives its failure the same heading as a failed update.
        args[0] = rtl::VarArrayOf({statement, codUsua, fechaServidor(*DCOMCnction), QStringLiteral("M")});
        if (DCOMCnction->AppServer().Call(QStringLiteral("EjecutarSQL"), args).toInt() != 1)
            throw rtl::Exception(QStringLiteral("Error al actualizar los Registros seleccionados: ") + kCR
                                 + rtl::VarToStr(args[2]));
    } catch (const std::exception &error) {
        throw rtl::Exception(QStringLiteral("No fue posible actualizar la selección: ") + kCR + rtl::VarToStr(args[2]) + kCR
                             + rtl::ExceptionMessage(error));
    }
    EscribirLogGeneral(QStringLiteral("E"), statement);
    main->Close();
}

// --- general log row ------------------------------------------------------------------------

void TfrmFormaMaestro::EscribirLogGeneral(const QString &tipo, const QString &statement)
{
    try {
        CdsTemporal->Close();
        // The condition 1 = 0 matches no row: the query brings only the columns, enough to append
        // one row. The dataset is closed first because its command is being replaced.
        CdsTemporal->setCommandText(
            QStringLiteral("SELECT LOG_TIPO,LOG_USUA,LOG_FECH,LOG_TABL,LOG_REGI FROM GN_LOGBO WHERE 1 = 0"));
        CdsTemporal->Open();
        CdsTemporal->Append();
        CdsTemporal->FieldByName(QStringLiteral("LOG_TIPO"))->setAsString(tipo);
        CdsTemporal->FieldByName(QStringLiteral("LOG_USUA"))->setAsString(rtl::Session().gStCodUsua);
        CdsTemporal->FieldByName(QStringLiteral("LOG_FECH"))->setValue(fechaServidor(*DCOMCnction));
        CdsTemporal->FieldByName(QStringLiteral("LOG_TABL"))->setAsString(TablaLogGeneral(tipo, statement));
        CdsTemporal->FieldByName(QStringLiteral("LOG_REGI"))->setAsString(statement);
        CdsTemporal->Post();
        // Post() only stores the row in the client dataset; this call sends it to the server.
        CdsTemporal->ApplyUpdates(-1);
    } catch (const std::exception &) {
        // the statement has run on the server; a missing log row does not undo it
    }
    // Runs after success and after a caught failure alike, leaving CdsTemporal closed for its next
    // use.
    CdsTemporal->Close();
}

} // namespace framework
