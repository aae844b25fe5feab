#pragma once
// The Tag of a component: an integer every widget or component may carry for its owner's use,
// kept as the dynamic property "Tag".
#include <QObject>
#include <QVariant>

namespace ui {

inline int Tag(const QObject *object) { return object->property("Tag").toInt(); }
inline void setTag(QObject *object, int tag) { object->setProperty("Tag", tag); }

} // namespace ui
