#pragma once
// The texts a language definition reads and replaces on a component, mapped onto Qt: the caption
// (button, label, group and menu texts), the hint (tool tip), the item list with its selected
// index, and the dataset the component shows.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace db {
class DataSet;
class Field;
}

namespace language {

struct TextProperty {
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

struct ItemsProperty {
    std::function<QStringList()> get;
    std::function<void(const QStringList &)> set;
    // Empty when the component has no selected index.
    std::function<int()> index;
    std::function<void(int)> setIndex;
};

std::optional<TextProperty> CaptionOf(QObject *component);
std::optional<TextProperty> HintOf(QObject *component);
std::optional<ItemsProperty> ItemsOf(QObject *component);
// The dataset of a data source, or of the data source a control is bound to; null otherwise.
db::DataSet *DataSetOf(QObject *component);
// The field a data-aware control shows; null otherwise.
db::Field *BoundFieldOf(QObject *component);
// The field of the control a label is attached to, trimmed and upper-cased; empty otherwise.
QString AttachedFieldOf(QObject *component);

} // namespace language
