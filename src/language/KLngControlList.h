/*
 * Declares a generic owned collection with its items, and the version of both that refers to
 * widgets. The collection owns its items through unique_ptr, while each item points back to it
 * without owning it, to work out its own index. Widgets are only observed, so deleting one leaves
 * its item in the list with a null control.
 */
#pragma once
// The design-time list of a language definition: controls translated under a label of their own,
// with the Spanish texts of their items.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

namespace language {

class TKLngOwnedCollection;

class TKLngCollectionItem {
public:
    explicit TKLngCollectionItem(TKLngOwnedCollection *collection) : m_collection(collection) {}
    virtual ~TKLngCollectionItem() = default;

    // New items start active; an inactive one still counts in Count() but not in CountActivos().
    bool Activo = true;

    TKLngOwnedCollection *Collection() const { return m_collection; }
    int Index() const;
    virtual QString DisplayName() const;

private:
    TKLngOwnedCollection *m_collection;
};

class TKLngOwnedCollection {
public:
    explicit TKLngOwnedCollection(QObject *owner) : m_owner(owner) {}
    virtual ~TKLngOwnedCollection() = default;

    QObject *CollectionOwner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    int CountActivos() const;
    int IndexOf(const TKLngCollectionItem *item) const;

protected:
    // Held by pointer, so an item's address stays the same when the vector grows and the pointers
    // given out by Insert remain valid.
    std::vector<std::unique_ptr<TKLngCollectionItem>> m_items;

private:
    QObject *m_owner;
};

class TKLngGdControlItem : public TKLngCollectionItem {
public:
    using TKLngCollectionItem::TKLngCollectionItem;

    QWidget *Control() const { return m_control; }
    // An empty label takes the control's name.
    void setControl(QWidget *control);
    QString Etiqueta;
    QStringList Strings;

    // The parent of the widget, not the owner of the collection; null once the widget is gone.
    QObject *Owner() const { return m_control ? m_control->parent() : nullptr; }
    QString DisplayName() const override;
    // Copies the control only.
    void Assign(const TKLngGdControlItem &source) { setControl(source.Control()); }

private:
    QPointer<QWidget> m_control;
};

class TKLngGdControlList : public TKLngOwnedCollection {
public:
    using TKLngOwnedCollection::TKLngOwnedCollection;

    TKLngGdControlItem *Add() { return Insert(Count()); }
    TKLngGdControlItem *Insert(int index);
    TKLngGdControlItem *Items(int index) const;
    // Changes the item already at that position, which must exist; its Strings and Activo stay as
    // they were.
    void setItems(int index, const TKLngGdControlItem &source) { Items(index)->Assign(source); }
};

} // namespace language
