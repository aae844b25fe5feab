#pragma once
// The link between one dataset and the data-aware controls that show it: it passes every data
// event of the dataset to its data links and to its own handlers.
#include "db/DbTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace db {

class DataLink;
class DataSet;
class Field;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *owner = nullptr);
    ~DataSource() override;

    db::DataSet *DataSet() const;
    void setDataSet(db::DataSet *dataSet);
    // Controls may put the dataset into edit state by themselves (default true).
    bool AutoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The dataset's state; dsInactive without a dataset or while disabled.
    DataSetState State() const;
    // Puts the dataset into edit state when AutoEdit allows it and it is browsing.
    void Edit();

    // Field is the changed field for a field change, null for a new record or any other change.
    std::function<void(DataSource &, Field *field)> OnDataChange;
    std::function<void(DataSource &)> OnStateChange;
    std::function<void(DataSource &)> OnUpdateData;

private:
    friend class DataLink;
    friend class db::DataSet;
    void dataEvent(db::DataEvent event, Field *field);
    void notifyLinks(db::DataEvent event, Field *field);
    void stateChanged();
    // The dataset is being destroyed: links let go of it, no handler runs.
    void dataSetDestroyed();

    QPointer<db::DataSet> m_dataSet;
    bool m_autoEdit = true;
    bool m_enabled = true;
    DataSetState m_state = dsInactive;
    QList<DataLink *> m_links;
};

} // namespace db
