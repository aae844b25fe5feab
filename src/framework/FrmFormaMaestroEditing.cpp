// Editing rules, cut/copy/paste and grid keys of the master form; the group operations are its
// GroupOperations.
#include "FrmFormaMaestro.h"

#include "FrozenDisplay.h"
#include "GroupOperations.h"
#include "RightsFlags.h"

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

// The system clipboard side of cut, copy and paste: the focused text box or picture.
enum class ClipboardAction { Cut, Copy, Paste };

// The result tells whether the widget was of type Edit, not whether any text moved. That lets the
// caller chain the types with || and stop at the first match.
template <typename Edit> bool applyToEdit(QWidget *focus, ClipboardAction action)
{
    auto *edit = qobject_cast<Edit *>(focus);
    if (!edit) return false;
    switch (action) {
    case ClipboardAction::Cut: edit->cut(); break;
    case ClipboardAction::Copy: edit->copy(); break;
    case ClipboardAction::Paste: edit->paste(); break;
    }
    return true;
}

// Text widgets are tried first, then a label holding a picture. Any other focus, or none, leaves
// the system clipboard alone.
void useSystemClipboard(ClipboardAction action)
{
    QWidget *focus = QApplication::focusWidget();
    if (applyToEdit<QLineEdit>(focus, action) || applyToEdit<QTextEdit>(focus, action)
        || applyToEdit<QPlainTextEdit>(focus, action))
        return;
    auto *picture = qobject_cast<QLabel *>(focus);
    if (!picture || picture->pixmap().isNull()) return;
    if (action == ClipboardAction::Paste) return picture->setPixmap(QApplication::clipboard()->pixmap());
    // The picture must reach the clipboard before the cut clears the label that holds it.
    QApplication::clipboard()->setPixmap(picture->pixmap());
    if (action == ClipboardAction::Cut) picture->clear();
}

// The record clipboard takes the value of every field of the main dataset, by position.
void copyRecord(TfrmFormaMaestro &window)
{
    db::DataSet *main = window.MainDataSet();
    if (!main || !main->Active()) return;
    // One list serves the whole class, so a record copied in one window can be pasted in another.
    // It is replaced only when the dataset is open.
    rtl::VariantList &clipboard = TfrmFormaMaestro::recordClipboard();
    clipboard = rtl::VariantList(main->FieldCount());
    for (int i = 0; i < main->FieldCount(); ++i) clipboard[i] = main->Fields()[i]->Value();
    window.gBoCopyPaste = true;
}

// A new row with the clipboard's values and the stamps of an addition.
void pasteRecord(TfrmFormaMaestro &window)
{
    db::DataSet *main = window.MainDataSet();
    if (!main || !main->Active()) return;
    // Pending changes in the current row are dropped here, not saved, before the insertion begins.
    if (main->State() == db::dsEdit || main->State() == db::dsInsert) main->Cancel();
    main->Insert();
    const rtl::VariantList &clipboard = TfrmFormaMaestro::recordClipboard();
    // Values go in by index, so both records need the same field order to match. With 2 copied
    // values and 4 fields, fields 2 and 3 are filled only if they are stamps. The ACT_ tests come
    // before the clipboard so that the old stamps are not reused.
    for (int i = 0; i < main->FieldCount(); ++i) {
        db::Field *field = main->Fields()[i];
        const QString name = field->FieldName().toUpper();
        try {
            if (name == QLatin1String("ACT_USUA")) field->setAsString(rtl::Session().gStCodUsua);
            else if (name == QLatin1String("ACT_HORA")) field->setValue(window.serverDateTime());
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
    // Abort() ends the edit here, so the handler kept in m_keptBeforeEdit runs only when the right
    // is held.
    if (PermissionDenied(rtEdit)) rtl::Abort();
    if (m_keptBeforeEdit) m_keptBeforeEdit(dataSet);
}

void TfrmFormaMaestro::BeforeInsertMaestro(db::DataSet &dataSet)
{
    if (PermissionDenied(rtInsert)) rtl::Abort();
    if (m_keptBeforeInsert) m_keptBeforeInsert(dataSet);
}

void TfrmFormaMaestro::BeforeDeleteMaestro(db::DataSet &dataSet)
{
    if (PermissionDenied(rtDelete)) rtl::Abort();
    const int answer = ui::Dialogs::instance().MessageBox(QStringLiteral("Eliminar Registro ?"), rtl::Application::instance().Title,
                                                          ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
    // Anything but OK or Yes stops the delete. The question follows the rights check, and the kept
    // handler comes after both.
    if (answer != ui::IDOK && answer != ui::IDYES) rtl::Abort();
    if (m_keptBeforeDelete) m_keptBeforeDelete(dataSet);
}

void TfrmFormaMaestro::AfterOpenMaestro(db::DataSet &dataSet)
{
    dtsFrm->setAutoEdit(true);
    Panel4->setText(QString::number(dataSet.RecordCount()));
    // With no rows there is nothing to edit, so the edit button and automatic editing go off. This
    // precedes the kept handler, which can still override it.
    if (dataSet.IsEmpty()) {
        KNvgdrFrm->button(controls::nbEdit)->setEnabled(false);
        dtsFrm->setAutoEdit(false);
    }
    if (m_keptAfterOpen) m_keptAfterOpen(dataSet);
}

// Repeats the rule for empty data at each change, since rows can come and go after opening. A
// closed dataset is not asked whether it is empty and keeps automatic editing on.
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
    const auto entry = std::find_if(ListaBeforePost.cbegin(), ListaBeforePost.cend(),
                                    [&](const BeforePostEntry &e) { return e.dataSet == &dataSet; });
    // A dataset that is not registered in ListaBeforePost is posted without a stamp from here.
    if (entry == ListaBeforePost.cend()) return;
    // The time is taken from serverDateTime() at posting and replaces whatever ACT_HORA held,
    // including a value set by a paste. The kept handler runs afterwards and sees it.
    if (db::Field *hora = dataSet.FindField(QStringLiteral("ACT_HORA"))) hora->setValue(serverDateTime());
    if (entry->kept) entry->kept(dataSet);
}

// --- cut, copy and paste of records ---------------------------------------------------------

void TfrmFormaMaestro::SpbCortarClick()
{
    db::DataSet *main = MainDataSet();
    if (!main || !main->Active()) return;
    // Must come first: if Edit() throws, nothing has been copied or cleared.
    main->Edit();
    copyRecord(*this);
    // The values are already in the record clipboard at this point. Read-only fields are skipped,
    // and the emptied row is left for a later post or cancel.
    for (int i = 0; i < main->FieldCount(); ++i) {
        db::Field *field = main->Fields()[i];
        if (field->CanModify()) field->Clear();
    }
    useSystemClipboard(ClipboardAction::Cut);
}

void TfrmFormaMaestro::spCopiarClick()
{
    copyRecord(*this);
    useSystemClipboard(ClipboardAction::Copy);
}

// Works on the record clipboard only, where spCopiarClick also copies from the focused widget.
void TfrmFormaMaestro::SpeedButton2Click()
{
    copyRecord(*this);
}

void TfrmFormaMaestro::SpbPegarClick()
{
    pasteRecord(*this);
    useSystemClipboard(ClipboardAction::Paste);
}

void TfrmFormaMaestro::SpeedButton4Click()
{
    pasteRecord(*this);
}

// --- grid keys ------------------------------------------------------------------------------

bool TfrmFormaMaestro::DBGFrmKeyDown(QKeyEvent &event)
{
    db::DataSet *main = MainDataSet();
    const int lastColumn = DBGFrm->model() ? DBGFrm->model()->columnCount() - 1 : -1;
    // Tab is treated like Down only in the last column, for example index 2 of 3; elsewhere it
    // returns false at once.
    const bool tab = event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier)
                     && DBGFrm->currentIndex().column() == lastColumn;
    if (!main || !main->Active() || (event.key() != Qt::Key_Down && !tab)) return false;
    // A new row nobody typed in yet stays where it is: there is nothing to post or to add.
    if (main->State() == db::dsInsert && !main->Modified()) return true;
    bool atEnd = false;
    {
        // The freeze lasts until the closing brace, so it covers the step forward and back but has
        // ended before Append() below, whose new row must be seen.
        const FrozenDisplay frozen(*main);
        main->Next();
        atEnd = main->Eof();
        if (!atEnd) main->Prior();
    }
    if (!atEnd) return false;
    // Past the last row the grid appends one, when the user may insert.
    if (!PermissionDenied(rtInsert) && main->State() == db::dsBrowse && main->CanModify()) main->Append();
    return true;
}

void TfrmFormaMaestro::DBGFrmKeyPress(QString &text)
{
    // A column without a field, or whose Tag is not 1, keeps the text as typed. Otherwise a to z
    // are raised in place: "x-1ñ" becomes "X-1ñ".
    const db::Field *field = DBGFrm->fieldAt(DBGFrm->currentIndex().column());
    if (!field || field->Tag() != 1) return;
    for (QChar &c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
}

// --- group operations ---------------------------------------------------------------------

QStringList TfrmFormaMaestro::GenerarSqlBorrado() { return m_groups->deleteStatement(); }
// This and the other group handlers only forward to m_groups, without a null check, so it must be
// set before any of them can be triggered.
void TfrmFormaMaestro::LogRegistro1Click() { m_groups->deleteRowByRow(); }
void TfrmFormaMaestro::LogGeneral1Click() { m_groups->deleteByStatement(); }
void TfrmFormaMaestro::LogRegistro2Click() { m_groups->updateRowByRow(); }
void TfrmFormaMaestro::LogGeneral2Click() { m_groups->updateByStatement(); }

} // namespace framework
