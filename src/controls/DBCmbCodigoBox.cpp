/*
 * Keeps a combo box and a database field in step through the field link, translating between item
 * positions and codes. Changes in the data reach showField(), which selects the item; a choice or
 * a key first has to start an edit and then marks the link as modified, and the link asks for the
 * current code when it updates the field. The code list must run parallel to the items.
 */
#include "DBCmbCodigoBox.h"

#include "db/Field.h"

#include <QFocusEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

TDBCmbCodigoBox::TDBCmbCodigoBox(QWidget *parent) : QComboBox(parent), FieldControl(this)
{
    setMaxVisibleItems(8);
    setStyle(csDropDown);
    link.OnDataChange = [this] { showField(); };
    link.OnActiveChange = [this] { showField(); };
    link.OnEditingChange = [this] { updateReadOnly(); };
    // What is stored is the code, not the item's text. With no item selected the index is -1 and
    // the code is empty.
    link.OnUpdateData = [this] {
        if (db::Field *field = Field()) field->setText(currentCode());
    };
    // Qt emits activated only for the user's choices, so setCurrentIndex() in showField() does not
    // come back here as an edit.
    connect(this, &QComboBox::activated, this, &TDBCmbCodigoBox::chosen);
}

void TDBCmbCodigoBox::setStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style != csDropDownList);
    // Making the box editable creates a new edit part, so the filter is installed again after each
    // change of style.
    if (lineEdit()) lineEdit()->installEventFilter(this);
    updateReadOnly();
}

void TDBCmbCodigoBox::updateReadOnly()
{
    if (m_style == csDropDown && lineEdit()) lineEdit()->setReadOnly(!link.Editing());
}

void TDBCmbCodigoBox::showField()
{
    const db::Field *field = Field();
    if (!field) {
        setCurrentIndex(-1);
        return;
    }
    const QString code = field->DisplayText();
    if (code == currentCode() && currentIndex() >= 0) return;
    const bool suspend = m_style != csSimple;
    if (suspend) setUpdatesEnabled(false);
    // With the codes A, B, C a field holding B selects index 1; a code not in the list gives -1,
    // which selects nothing.
    setCurrentIndex(code.isEmpty() ? -1 : int(m_codigos.indexOf(code)));
    if (suspend) setUpdatesEnabled(true);
}

void TDBCmbCodigoBox::chosen(int index)
{
    // Starting the edit shows the stored value again; the user's choice is put back after it.
    if (!beginEdit()) {
        showField();
        return;
    }
    setCurrentIndex(index);
    link.setModified();
}

void TDBCmbCodigoBox::showPopup()
{
    beginEdit();
    QComboBox::showPopup();
}

bool TDBCmbCodigoBox::dropsKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        link.Reset();
        if (lineEdit()) lineEdit()->selectAll();
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !beginEdit()) return true;
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !acceptsChar(typed.at(0))) {
        QApplication::beep();
        return true;
    }
    // The edit starts before the key is handled, so that the edit part is no longer read-only when
    // the key reaches it.
    if (printable || key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        beginEdit();
    return false;
}

void TDBCmbCodigoBox::keyPressEvent(QKeyEvent *event)
{
    if (!dropsKey(event)) QComboBox::keyPressEvent(event);
}

bool TDBCmbCodigoBox::eventFilter(QObject *watched, QEvent *event)
{
    // With an editable box the keys go to the edit part first, so they are checked here as well as
    // in keyPressEvent().
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && dropsKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TDBCmbCodigoBox::focusOutEvent(QFocusEvent *event)
{
    leave(event->reason());
    QComboBox::focusOutEvent(event);
}

} // namespace controls
