/*
 * Implements the ordered list of controls and the names its entries show. Positions are not stored
 * in the items but searched for in the collection, so they stay right after an insertion.
 */
#include "KLngControlList.h"

#include <algorithm>

namespace language {

int TKLngCollectionItem::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

QString TKLngCollectionItem::DisplayName() const
{
    return QStringLiteral("Control %1").arg(Index());
}

int TKLngOwnedCollection::CountActivos() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto &item) { return item->Activo; }));
}

int TKLngOwnedCollection::IndexOf(const TKLngCollectionItem *item) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [item](const auto &own) { return own.get() == item; });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

void TKLngGdControlItem::setControl(QWidget *control)
{
    m_control = control;
    // Only a blank label is filled in; clearing the control or changing it later keeps the label
    // already there.
    if (control && Etiqueta.trimmed().isEmpty()) Etiqueta = control->objectName();
}

QString TKLngGdControlItem::DisplayName() const
{
    if (!m_control) return TKLngCollectionItem::DisplayName();
    if (Etiqueta.trimmed().isEmpty()) return m_control->objectName();
    return QStringLiteral("%1 (%2)").arg(Etiqueta, m_control->objectName());
}

TKLngGdControlItem *TKLngGdControlList::Insert(int index)
{
    // Out-of-range positions are moved to the nearest end: with three items, 10 appends and -1
    // inserts at the front.
    index = std::clamp(index, 0, Count());
    auto item = std::make_unique<TKLngGdControlItem>(this);
    TKLngGdControlItem *added = item.get();
    m_items.insert(m_items.begin() + index, std::move(item));
    return added;
}

TKLngGdControlItem *TKLngGdControlList::Items(int index) const
{
    // The cast relies on Insert putting only control items in the list. at() throws
    // std::out_of_range for a bad index, negative ones included.
    return static_cast<TKLngGdControlItem *>(m_items.at(size_t(index)).get());
}

} // namespace language
