/*
 * Connects a control to a data source and turns dataset events into virtual calls that subclasses
 * override. The source passes its events to dataEvent; updateState derives the active and editing
 * flags from the source's state and announces only a flag that changed.
 */
#include "db/DataLink.h"

#include "db/DataSet.h"
#include "db/DataSource.h"

namespace db {

DataLink::~DataLink()
{
    if (m_source) m_source->m_links.removeOne(this);
}

void DataLink::setDataSource(db::DataSource *source)
{
    if (source == m_source) return;
    if (m_source) m_source->m_links.removeOne(this);
    // The old source has dropped this link by now and the new one has not yet added it, so a link
    // is on one source's list at a time.
    m_source = source;
    if (source) source->m_links.append(this);
    updateState();
}

db::DataSource *DataLink::DataSource() const
{
    return m_source;
}

db::DataSet *DataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    updateState();
}

bool DataLink::Edit()
{
    // Only updateState sets m_editing, so the answer is true only if the state change has come
    // back as an event.
    if (m_source && !m_readOnly && !m_editing) m_source->Edit();
    return m_editing;
}

void DataLink::UpdateRecord()
{
    // While the flag is set, dataEvent holds back RecordChanged, so writing one field does not
    // make the control reload over its own pending edit.
    m_updating = true;
    try {
        UpdateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::updateState()
{
    const DataSetState state = m_source ? m_source->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != m_active) {
        m_active = active;
        ActiveChanged();
    }
    const bool editing = active && (state == dsEdit || state == dsInsert) && !m_readOnly && EditAllowed();
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void DataLink::dataEvent(db::DataEvent event, Field *field)
{
    switch (event) {
    case deUpdateState: updateState(); break;
    case deFieldChange:
    case deRecordChange:
        if (!m_updating) RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    }
}

} // namespace db
