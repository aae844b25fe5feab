#include "SessionConnection.h"

#include "data/SDCOMConnection.h"

#include <QApplication>
#include <QWidget>

namespace reportmanager {

namespace {

// The module's copy of the class is another one than ours, so qobject_cast cannot tell it: the
// class name and the component name do.
data::SDCOMConnection *connectionOf(QWidget *window)
{
    if (!window) return nullptr;
    for (QObject *object : window->findChildren<QObject *>(QStringLiteral("DCOMCnction")))
        if (qstrcmp(object->metaObject()->className(), data::SDCOMConnection::staticMetaObject.className()) == 0)
            return static_cast<data::SDCOMConnection *>(object);
    return nullptr;
}

} // namespace

data::SDCOMConnection *FindSessionConnection()
{
    if (auto *connection = connectionOf(QApplication::activeWindow())) return connection;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *connection = connectionOf(window)) return connection;
    return nullptr;
}

} // namespace reportmanager
