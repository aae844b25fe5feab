/*
 * Edits a field's text over several lines, shown and stored by the link's callbacks. Keys that
 * change the text first need beginEdit's consent; others, such as the arrows, go straight to the
 * editor.
 */
#include "DBMemo.h"

#include "db/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace ui {

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), FieldControl(this)
{
    const auto show = [this] { setPlainText(Field() ? Field()->AsString() : QString()); };
    link.OnDataChange = show;
    link.OnActiveChange = show;
    link.OnUpdateData = [this] {
        if (db::Field *field = Field()) field->setAsString(toPlainText());
    };
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && link.Modified()) {
        link.Reset();
        return;
    }
    // Return is named separately because its text is a control character, which isPrint rejects;
    // without it a line break would go in with no edit begun.
    const bool changes = (!event->text().isEmpty() && (event->text().at(0).isPrint() || event->key() == Qt::Key_Return))
                         || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                         || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (changes && !beginEdit()) return;
    QPlainTextEdit::keyPressEvent(event);
    if (changes) link.setModified();
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    leave(event->reason());
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace ui
