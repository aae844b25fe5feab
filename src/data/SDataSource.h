#pragma once
// A data source that may carry the navigator that drives it.
#include "db/DataSet.h"
#include "db/DataSource.h"

#include <QPointer>
#include <QWidget>

namespace data {

class SDataSource : public db::DataSource {
    Q_OBJECT
public:
    explicit SDataSource(QObject *owner = nullptr);

    QWidget *SNavigator() const { return m_navigator; }
    void setSNavigator(QWidget *navigator) { m_navigator = navigator; }

private:
    QPointer<QWidget> m_navigator;
};

} // namespace data
