/*
 * Keeps one table for the whole process that pairs program ids with class ids and searches it in
 * either direction; program ids match without regard to case.
 */
#include "ComClassRegistry.h"

#include <QList>
#include <QPair>

namespace data {

namespace {
QList<QPair<QString, QUuid>> &entries()
{
    // Built at first use, so registering during static initialisation works too.
    static QList<QPair<QString, QUuid>> table;
    return table;
}

qsizetype indexOf(const QString &progId)
{
    const auto &table = entries();
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table[i].first.compare(progId, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

void ComClassRegistry::Register(const QString &progId, const QUuid &classId)
{
    const qsizetype i = indexOf(progId);
    // Registering a known id again replaces its class in place, keeping one entry per id.
    if (i >= 0)
        entries()[i].second = classId;
    else
        entries().append({progId, classId});
}

void ComClassRegistry::Unregister(const QString &progId)
{
    const qsizetype i = indexOf(progId);
    if (i >= 0)
        entries().removeAt(i);
}

QUuid ComClassRegistry::ClassIdOf(const QString &progId)
{
    const qsizetype i = indexOf(progId);
    // A null QUuid means not registered.
    return i >= 0 ? entries()[i].second : QUuid();
}

QString ComClassRegistry::ProgIdOf(const QUuid &classId)
{
    // If several ids share a class, the earliest entry answers.
    for (const auto &entry : entries())
        if (entry.second == classId)
            return entry.first;
    return QString();
}

} // namespace data
