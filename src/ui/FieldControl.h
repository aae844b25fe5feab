#pragma once
// What every data-aware control shares: the field data link to its field, the start of an edit
// when the user types, and writing the value back when the control is left.
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/FieldDataLink.h"

#include <QString>
#include <Qt>

class QWidget;

namespace db {
class DataSource;
class Field;
}

namespace ui {

class FieldControl {
public:
    explicit FieldControl(QWidget *control) : m_control(control) {}

    db::DataSource *DataSource() const { return link.DataSource(); }
    void setDataSource(db::DataSource *source) { link.setDataSource(source); }
    QString DataField() const { return link.FieldName(); }
    void setDataField(const QString &name) { link.setFieldName(name); }
    db::Field *Field() const { return link.Field(); }
    bool ReadOnly() const { return link.ReadOnly(); }
    void setReadOnly(bool readOnly) { link.setReadOnly(readOnly); }

    // The user is about to change the control: puts the dataset into edit; false when it cannot
    // be edited (a refusal of the dataset's own handlers reaches the error display). After the
    // change the control calls link.setModified().
    bool beginEdit();
    // The control lost the focus for REASON: a pending change is written when the focus moves
    // within the window. A failure puts the focus back on the control and reaches the error
    // display once; the message box taking the focus is not a new leave.
    void leave(Qt::FocusReason reason);
    // Whether the field accepts CH as typed input: numbers take digits, sign and separators.
    bool acceptsChar(QChar ch) const;

    db::FieldDataLink link;

private:
    QWidget *m_control;
    bool m_leaving = false;
};

} // namespace ui
