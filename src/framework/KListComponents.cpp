#include "KListComponents.h"

namespace framework {

TKListComponents::~TKListComponents()
{
    // Last to first; one item that fails to go must not keep the others alive.
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it) {
        try {
            delete *it;
        } catch (...) {
        }
    }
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
