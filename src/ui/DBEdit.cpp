/*
 * Edits one field as a line of text. The link's callbacks bring the field's text in through
 * showField. In the other direction, keyPressEvent gets beginEdit's consent, lets QLineEdit change
 * the text and marks the link modified; OnUpdateData later hands the text to the field.
 */
#include "DBEdit.h"

#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QFocusEvent>
#include <QApplication>
#include <QKeyEvent>

namespace ui {

namespace {

// Keys that change the text without being a printable character.
bool editsText(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
           || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
}

// What the user typed wrong and how to write it, for the error display.
QString typingHelp(const db::Field &field, const QString &typed)
{
    const QString format = rtl::FormatSettings::global().ShortDateFormat;
    QString digits = format;
    // Keeps just the letters, so "dd/mm/yyyy" becomes "ddmmyyyy", the pattern for typing without
    // separators.
    digits.removeIf([](QChar c) { return !c.isLetter(); });
    switch (field.DataType()) {
    case db::ftDate: case db::ftDateTime:
        return QString::fromUtf8("%1: «%2» no es una fecha válida. Escríbala como %3, o solo con dígitos (%4).")
            .arg(field.DisplayLabel(), typed, format, digits);
    case db::ftSmallint: case db::ftInteger: case db::ftLargeint: case db::ftFloat: case db::ftCurrency:
        return QString::fromUtf8("%1: «%2» no es un número válido.").arg(field.DisplayLabel(), typed);
    default:
        return QString::fromUtf8("%1: «%2» no es un valor válido.").arg(field.DisplayLabel(), typed);
    }
}

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), FieldControl(this)
{
    link.OnDataChange = [this] { showField(); };
    link.OnEditingChange = [this] { showField(); };
    link.OnActiveChange = [this] { showField(); };
    link.OnUpdateData = [this] {
        db::Field *field = Field();
        if (!field) return;
        try {
            field->setText(text());
        } catch (const rtl::EConvertError &) {
            // The conversion error is replaced by one that quotes the typed text. showField is not
            // reached, so that text stays in the box to be corrected.
            throw rtl::EConvertError(typingHelp(*field, text()));
        }
        showField(); // the value as the field writes it ("15032024" becomes "15/03/2024")
    };
}

void DBEdit::showField()
{
    const db::Field *field = Field();
    // Setting the same length or text again would drop the selection the user is typing over.
    const int length = field && field->DataType() == db::ftString && field->Size() > 0 ? field->Size() : 32767;
    // The limit changes before the text: moving from a field of size 10 to one of size 40, the old
    // limit would cut the new value.
    if (length != maxLength()) setMaxLength(length);
    // The two forms can differ, which is why OnEditingChange also calls showField.
    const QString shown = !field ? QString() : link.Editing() ? field->Text() : field->DisplayText();
    if (shown != text()) setText(shown);
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape undoes typing only when there is some; otherwise it goes on to QLineEdit as an
    // ordinary key.
    if (event->key() == Qt::Key_Escape && link.Modified()) {
        link.Reset();
        selectAll();
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    // Tested before beginEdit, so a rejected character does not start an edit.
    if (printable && !acceptsChar(typed.at(0))) {
        QApplication::beep();
        return;
    }
    if (printable || editsText(event)) {
        if (!beginEdit()) return;
        QLineEdit::keyPressEvent(event);
        link.setModified();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    leave(event->reason());
    QLineEdit::focusOutEvent(event);
}

} // namespace ui
