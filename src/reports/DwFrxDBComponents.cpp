/*
 * Tracks the live plug-ins in one static list: construction appends, destruction removes from any
 * position, and the last entry is the current one. They can therefore be destroyed in any order
 * without leaving a dangling current plug-in.
 */
#include "reports/DwFrxDBComponents.h"

#include <QList>

namespace reports {

namespace {

// Every live plug-in, the current one last (user-interface thread only).
QList<TDwFrxDBComponents *> &plugIns()
{
    static QList<TDwFrxDBComponents *> list;
    return list;
}

} // namespace

TDwFrxDBComponents::TDwFrxDBComponents(QObject *owner)
    : QObject(owner)
{
    plugIns().append(this);
}

TDwFrxDBComponents::~TDwFrxDBComponents()
{
    plugIns().removeOne(this);
}

TDwFrxDBComponents *TDwFrxDBComponents::Current()
{
    return plugIns().isEmpty() ? nullptr : plugIns().last();
}

data::SDCOMConnection *TDwFrxDBComponents::CurrentDatabase()
{
    return Current() ? Current()->DefaultDatabase() : nullptr;
}

} // namespace reports
