#pragma once
// The data link of a control bound to one field: it finds the field by name, tells the control
// when the field's value or the editing state changes, puts the dataset into edit when the user
// starts typing, and writes the control's value back when the control is left or the record posts.
#include "db/DataLink.h"

#include <QString>
#include <functional>

namespace db {

class FieldDataLink : public DataLink {
public:
    const QString &FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    db::Field *Field() const { return m_field; }
    // The link may write the field: not read-only, with a modifiable field of a modifiable dataset.
    bool CanModify() const;
    bool Edit() override;
    // The control changed its value; UpdateRecord will write it back through OnUpdateData.
    bool Modified() const { return m_modified; }
    void setModified() { m_modified = true; }
    // Shows the field's value again, dropping the control's pending change.
    void Reset();

    std::function<void()> OnDataChange;     // show the field's value
    std::function<void()> OnEditingChange;  // Editing() changed
    std::function<void()> OnUpdateData;     // write the control's value into the field
    std::function<void()> OnActiveChange;   // the dataset opened or closed

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(db::Field *field) override;
    void EditingChanged() override;
    void UpdateData() override;
    bool EditAllowed() const override { return CanModify(); }

private:
    void updateField();

    QString m_fieldName;
    db::Field *m_field = nullptr;
    bool m_modified = false;
};

} // namespace db
