#pragma once
// One audit trail per watched dataset, all with the same user code.
#include "KDatasetLog.h"

#include <QList>
#include <QPointer>

namespace data {

class TKDatasetLogList {
public:
    // The logs it creates belong to owner (the application object when none).
    TKDatasetLogList(QObject *owner, const QString &codUsua);

    // Watches the dataset (again, enabled and with the list's user code) and answers its index.
    int Add(db::DataSet *dataSet);
    int IndexOf(const db::DataSet *dataSet) const;
    bool Contains(const db::DataSet *dataSet) const { return IndexOf(dataSet) >= 0; }
    // Takes the dataset's log out of the list (the log itself stays with its owner); -1 when absent.
    int Remove(const db::DataSet *dataSet);
    // Gives every log the user code; the list keeps its own.
    void SetUsua(const QString &codUsua);

    int Count() const { return int(m_items.size()); }
    TKDatasetLog *Items(int index) const { return m_items[index]; }
    const QString &CodUsua() const { return m_codUsua; }

private:
    QObject *m_owner;
    QString m_codUsua;
    QList<QPointer<TKDatasetLog>> m_items;
};

} // namespace data
