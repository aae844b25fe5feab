/*
 * Shows a field as a choice among radio buttons. showField checks the first item whose value
 * equals the field's text. A mouse press or Space passes through eventFilter, which needs
 * beginEdit's consent before the button reacts, and idClicked then marks the link modified.
 * Checking a button from code does not emit idClicked, so showing a record is not taken for a
 * change by the user.
 */
#include "DBRadioGroup.h"

#include "db/Field.h"

#include <QFocusEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

DBRadioGroup::DBRadioGroup(QWidget *parent) : QGroupBox(parent), FieldControl(this)
{
    new QVBoxLayout(this);
    link.OnDataChange = [this] { showField(); };
    link.OnActiveChange = [this] { showField(); };
    link.OnUpdateData = [this] {
        if (db::Field *field = Field()) field->setAsString(ItemIndex() < 0 ? QString() : valueOf(ItemIndex()));
    };
    connect(&m_buttons, &QButtonGroup::idClicked, this, [this] { link.setModified(); });
}

void DBRadioGroup::setItems(const QStringList &items)
{
    // buttons() returns its own list, so deleting does not disturb the loop; a deleted button also
    // leaves the group and the layout.
    for (QAbstractButton *button : m_buttons.buttons()) delete button;
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->installEventFilter(this);
        // The id is the item's position, which lets ItemIndex return checkedId directly, -1 when
        // nothing is chosen.
        m_buttons.addButton(button, i);
        layout()->addWidget(button);
    }
    // setValues does not refresh the choice, so values given before setItems count here, while
    // later ones wait for the next showField.
    showField();
}

void DBRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_buttons.button(index)) {
        button->setChecked(true);
        return;
    }
    // Nothing chosen: the exclusive group must let go for a moment.
    m_buttons.setExclusive(false);
    for (QAbstractButton *button : m_buttons.buttons()) button->setChecked(false);
    m_buttons.setExclusive(true);
}

void DBRadioGroup::showField()
{
    const db::Field *field = Field();
    // Stays -1 for a null field or a text that no item stands for, and setItemIndex then clears
    // every button.
    int index = -1;
    if (field && !field->IsNull()) {
        for (int i = 0; i < m_items.size() && index < 0; ++i)
            if (valueOf(i) == field->AsString()) index = i;
    }
    setItemIndex(index);
}

// A choice starts an edit; when the dataset cannot be edited the click is dropped.
bool DBRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    const bool choosing = event->type() == QEvent::MouseButtonPress
                          || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space);
    if (choosing && !beginEdit()) return true;
    return QGroupBox::eventFilter(watched, event);
}

void DBRadioGroup::focusOutEvent(QFocusEvent *event)
{
    leave(event->reason());
    QGroupBox::focusOutEvent(event);
}

} // namespace ui
