#pragma once
// The registry of components a window creates at run time (menu items, language definitions):
// it owns them and finds them by name and class.
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

namespace framework {

class TKListComponents {
public:
    TKListComponents() = default;
    TKListComponents(const TKListComponents &) = delete;
    TKListComponents &operator=(const TKListComponents &) = delete;
    ~TKListComponents();

    // Takes ownership of the component and answers its index.
    int Add(QObject *component);
    int Count() const { return int(fItems.size()); }
    QObject *Items(int index) const;

    // The first component whose name, trimmed and in upper case, equals the given one; or null.
    QObject *ItemByName(const QString &name) const;

    template <class T> bool ItemIs(const QString &name) const { return is<T>(ItemByName(name)); }
    template <class T> bool ItemIs(int index) const { return is<T>(Items(index)); }

private:
    template <class T> static bool is(QObject *item) { return dynamic_cast<T *>(item) != nullptr; }

    std::vector<QPointer<QObject>> fItems; // an item freed elsewhere reads as null
};

} // namespace framework
