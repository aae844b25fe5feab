#include "KListComponents.h"

namespace framework {

TKListComponents::~TKListComponents()
{
    // Last to first, so that a later item never outlives one it may refer to. Destructors
    // cannot fail here, so every item goes.
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) delete it->data();
}

int TKListComponents::Add(QObject *component)
{
    fItems.push_back(component);
    return Count() - 1;
}

QObject *TKListComponents::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[size_t(index)] : nullptr;
}

QObject *TKListComponents::ItemByName(const QString &name) const
{
    const QString wanted = name.trimmed().toUpper();
    for (QObject *item : fItems) {
        if (item && item->objectName().trimmed().toUpper() == wanted) return item;
    }
    return nullptr;
}

} // namespace framework
