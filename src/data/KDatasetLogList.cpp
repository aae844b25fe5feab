/*
 * Finds logs by a linear search over guarded pointers, so a log deleted by its owner leaves a null
 * entry that searches skip but that still counts in the indexes.
 */
#include "KDatasetLogList.h"

#include "rtl/Application.h"

namespace data {

TKDatasetLogList::TKDatasetLogList(QObject *owner, const QString &codUsua)
    : m_owner(owner ? owner : &rtl::Application::instance()), m_codUsua(codUsua)
{
}

int TKDatasetLogList::Add(db::DataSet *dataSet)
{
    int index = IndexOf(dataSet);
    if (index < 0) {
        auto *log = new TKDatasetLog(m_owner);
        log->setDataSet(dataSet);
        m_items.append(log);
        index = Count() - 1;
    }
    // Runs for a known dataset too, replacing a user code given through SetUsua.
    m_items[index]->setUsuario(m_codUsua);
    m_items[index]->setEnabled(true);
    return index;
}

int TKDatasetLogList::IndexOf(const db::DataSet *dataSet) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[i] && m_items[i]->DataSet() == dataSet)
            return i;
    return -1;
}

int TKDatasetLogList::Remove(const db::DataSet *dataSet)
{
    const int index = IndexOf(dataSet);
    // Later logs move down by one, so indexes answered earlier may no longer fit.
    if (index >= 0)
        m_items.removeAt(index);
    return index;
}

void TKDatasetLogList::SetUsua(const QString &codUsua)
{
    for (const auto &log : m_items)
        if (log)
            log->setUsuario(codUsua);
}

} // namespace data
