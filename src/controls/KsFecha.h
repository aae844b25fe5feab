#pragma once
// The picture button beside a date field: it opens the calendar on the field's date and writes
// the chosen date into the field, or, without a field, into Fecha.
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/FieldDataLink.h"
#include "ui/SpeedButton.h"

namespace controls {

class TKsFecha : public ui::SpeedButton {
    Q_OBJECT
public:
    explicit TKsFecha(QWidget *owner = nullptr);

    // The last date chosen, "Unknown" after a cancelled calendar; the start date without a field.
    QString Fecha;
    QString DatField() const { return m_link.FieldName(); }
    void setDatField(const QString &name) { m_link.setFieldName(name); }
    db::DataSource *DataSource() const { return m_link.DataSource(); }
    void setDataSource(db::DataSource *source) { m_link.setDataSource(source); }

    void Click() override;

private:
    QString startText() const;
    void store(const QString &date);

    db::FieldDataLink m_link;
};

} // namespace controls
