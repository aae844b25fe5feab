#pragma once
// A control's end of a data source: subclasses hear about the dataset opening and closing,
// scrolling, records and fields changing and editing starting or ending, and write their pending
// edits back when the record is updated.
#include "db/DbTypes.h"

#include <QPointer>

namespace db {

class DataSet;
class DataSource;
class Field;

class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;
    virtual ~DataLink();

    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *source);
    db::DataSet *DataSet() const;
    // The data source is enabled and its dataset open.
    bool Active() const { return m_active; }
    // The dataset is in edit or insert state (and the link is not read-only).
    bool Editing() const { return m_editing; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // Puts the dataset into edit state if the data source allows it; answers Editing.
    virtual bool Edit();
    // Writes the control's pending edit into the record (UpdateData).
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(Field *field) { Q_UNUSED(field) }
    virtual void EditingChanged() {}
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    // Whether this link may edit while the dataset does (a field link: when its field may change).
    virtual bool EditAllowed() const { return true; }
    // Computes Active and Editing again, announcing what changed.
    void updateState();
    bool Updating() const { return m_updating; }

private:
    friend class db::DataSource;
    void dataEvent(db::DataEvent event, Field *field);

    QPointer<db::DataSource> m_source;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
};

} // namespace db
