#pragma once
// The classes "registered" on this machine: which program identifier belongs to which class
// identifier. The module registers the identities of the application servers it knows at load.
#include <QString>
#include <QUuid>

namespace data {

class ComClassRegistry {
public:
    static void Register(const QString &progId, const QUuid &classId);
    static void Unregister(const QString &progId);
    // A null identifier when the program identifier is not registered (letter case ignored).
    static QUuid ClassIdOf(const QString &progId);
    // An empty text when the class is not registered.
    static QString ProgIdOf(const QUuid &classId);
};

} // namespace data
