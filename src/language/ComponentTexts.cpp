/*
 * Finds the translatable texts and the data binding of a component by testing its class at run
 * time. Texts come back as pairs of closures over the component, so a caller can read and replace
 * them without knowing the widget type. The closures keep a plain pointer and must not be used
 * after the component is deleted. A component of no matching class, or a null one, gives an empty
 * optional, a null pointer or an empty text.
 */
#include "ComponentTexts.h"

#include "controls/KNavegador.h"
#include "controls/PravelDBgrid.h"
#include "db/DataSource.h"
#include "ui/DBRadioGroup.h"
#include "ui/FieldControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

namespace language {

namespace {

// Builds the property from a getter and a setter given as member pointers. T is stated by the
// caller because it selects the class to test for; the cast pointer is captured, so the test is
// not repeated on each use.
template <typename T, typename Get, typename Set>
std::optional<TextProperty> textOf(QObject *component, Get get, Set set)
{
    auto *typed = qobject_cast<T *>(component);
    if (!typed) return std::nullopt;
    return TextProperty{[typed, get] { return (typed->*get)(); }, [typed, set](const QString &text) { (typed->*set)(text); }};
}

QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    return items;
}

// Renames entries in place and never adds or removes any, so the selected index stays valid. With
// three entries and two texts, the third keeps its old text; surplus texts are ignored.
void setComboItems(QComboBox *box, const QStringList &items)
{
    for (int i = 0; i < items.size() && i < box->count(); ++i) box->setItemText(i, items[i]);
}

QStringList listItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
    return items;
}

void setListItems(QListWidget *list, const QStringList &items)
{
    for (int i = 0; i < items.size() && i < list->count(); ++i) list->item(i)->setText(items[i]);
}

QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i) titles.append(tabs->tabText(i));
    return titles;
}

// Same rule as for the lists: pages without a new title keep theirs, and titles without a page are
// dropped.
void setTabTitles(QTabWidget *tabs, const QStringList &titles)
{
    for (int i = 0; i < titles.size() && i < tabs->count(); ++i) tabs->setTabText(i, titles[i]);
}

} // namespace

// Each class keeps its caption under its own accessor, so the classes are tried one by one until a
// cast succeeds.
std::optional<TextProperty> CaptionOf(QObject *component)
{
    if (auto p = textOf<QAbstractButton>(component, &QAbstractButton::text, &QAbstractButton::setText)) return p;
    if (auto p = textOf<QLabel>(component, &QLabel::text, &QLabel::setText)) return p;
    if (auto p = textOf<QGroupBox>(component, &QGroupBox::title, &QGroupBox::setTitle)) return p;
    if (auto p = textOf<QMenu>(component, &QMenu::title, &QMenu::setTitle)) return p;
    return textOf<QAction>(component, &QAction::text, &QAction::setText);
}

// Covers every widget with one test, since the tool tip belongs to QWidget; actions are not
// widgets and need their own.
std::optional<TextProperty> HintOf(QObject *component)
{
    if (auto p = textOf<QWidget>(component, &QWidget::toolTip, &QWidget::setToolTip)) return p;
    return textOf<QAction>(component, &QAction::toolTip, &QAction::setToolTip);
}

std::optional<ItemsProperty> ItemsOf(QObject *component)
{
    if (auto *group = qobject_cast<ui::DBRadioGroup *>(component))
        return ItemsProperty{[group] { return group->Items(); }, [group](const QStringList &items) { group->setItems(items); },
                             [group] { return group->ItemIndex(); }, [group](int index) { group->setItemIndex(index); }};
    if (auto *box = qobject_cast<QComboBox *>(component))
        return ItemsProperty{[box] { return comboItems(box); }, [box](const QStringList &items) { setComboItems(box, items); },
                             [box] { return box->currentIndex(); }, [box](int index) { box->setCurrentIndex(index); }};
    if (auto *list = qobject_cast<QListWidget *>(component))
        return ItemsProperty{[list] { return listItems(list); }, [list](const QStringList &items) { setListItems(list, items); },
                             [list] { return list->currentRow(); }, [list](int index) { list->setCurrentRow(index); }};
    if (auto *tabs = qobject_cast<QTabWidget *>(component))
        return ItemsProperty{[tabs] { return tabTitles(tabs); }, [tabs](const QStringList &titles) { setTabTitles(tabs, titles); },
                             {}, {}};
    return std::nullopt;
}

// A data source answers for itself; the later tests replace it with the source a control is bound
// to. A control without a source ends with null here, not with an error.
db::DataSet *DataSetOf(QObject *component)
{
    db::DataSource *source = qobject_cast<db::DataSource *>(component);
    // FieldControl is looked up with dynamic_cast, which can reach it from the QObject side
    // whatever widget class it is combined with.
    if (auto *control = dynamic_cast<ui::FieldControl *>(component)) source = control->DataSource();
    if (auto *grid = qobject_cast<controls::TPravelDBgrid *>(component)) source = grid->DataSource();
    if (auto *navigator = qobject_cast<controls::TKNavegador *>(component)) source = navigator->DataSource();
    return source ? source->DataSet() : nullptr;
}

db::Field *BoundFieldOf(QObject *component)
{
    auto *control = dynamic_cast<ui::FieldControl *>(component);
    return control ? control->Field() : nullptr;
}

// Follows the label's buddy, the widget its shortcut focuses. A label without a buddy, or with one
// that is not a field control, gives an empty text; a field written " importe " gives "IMPORTE".
QString AttachedFieldOf(QObject *component)
{
    auto *label = qobject_cast<QLabel *>(component);
    auto *control = label ? dynamic_cast<ui::FieldControl *>(label->buddy()) : nullptr;
    return control ? control->DataField().trimmed().toUpper() : QString();
}

} // namespace language
