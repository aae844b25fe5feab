/*
 * Relays dataset events to the data links first and then to the assigned handlers. Attaching a
 * dataset, enabling and state events all end in stateChanged, which compares State() with the
 * cached m_state and announces only a real difference.
 */
#include "db/DataSource.h"

#include "db/DataLink.h"
#include "db/DataSet.h"

namespace db {

DataSource::DataSource(QObject *owner) : QObject(owner) {}

DataSource::~DataSource()
{
    // No handler runs while the data source goes away.
    OnDataChange = nullptr;
    OnStateChange = nullptr;
    OnUpdateData = nullptr;
    // Detaching comes first, while the links are still registered, so they hear of the change to
    // dsInactive.
    setDataSet(nullptr);
    for (DataLink *link : QList<DataLink *>(m_links)) link->setDataSource(nullptr);
}

db::DataSet *DataSource::DataSet() const
{
    return m_dataSet;
}

void DataSource::setDataSet(db::DataSet *dataSet)
{
    if (dataSet == m_dataSet) return;
    if (m_dataSet) m_dataSet->m_sources.removeOne(this);
    m_dataSet = dataSet;
    if (dataSet) dataSet->m_sources.append(this);
    stateChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    stateChanged();
}

DataSetState DataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->m_state : dsInactive;
}

void DataSource::Edit()
{
    if (m_autoEdit && State() == dsBrowse) m_dataSet->Edit();
}

void DataSource::stateChanged()
{
    const DataSetState state = State();
    if (state == m_state) return;
    const DataSetState prior = m_state;
    m_state = state;
    notifyLinks(deUpdateState, nullptr);
    if (OnStateChange) OnStateChange(*this);
    // Leaving dsInactive also counts as a data change; going inactive reports only the state.
    if (prior == dsInactive && OnDataChange) OnDataChange(*this, nullptr);
}

void DataSource::dataSetDestroyed()
{
    m_dataSet = nullptr;
    // Set directly instead of through stateChanged, which would run OnStateChange.
    m_state = dsInactive;
    notifyLinks(deUpdateState, nullptr);
}

void DataSource::notifyLinks(db::DataEvent event, Field *field)
{
    for (DataLink *link : QList<DataLink *>(m_links)) {
        // The loop walks a copy, so a link removed by an earlier link's reaction is skipped here.
        if (m_links.contains(link)) link->dataEvent(event, field);
    }
}

void DataSource::dataEvent(db::DataEvent event, Field *field)
{
    // Handled before the enabled test; while disabled, State() stays dsInactive.
    if (event == deUpdateState) {
        stateChanged();
        return;
    }
    if (!m_enabled) return;
    notifyLinks(event, field);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange) OnDataChange(*this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    // deCheckBrowseMode reaches the links but no handler.
    default: break;
    }
}

} // namespace db
