#pragma once
// The fields of a dataset in their order; names are found without regard to letter case.
#include <QList>
#include <QString>

namespace db {

class DataSet;
class Field;

class Fields {
public:
    explicit Fields(DataSet *dataSet) : m_dataSet(dataSet) {}
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;

    int Count() const { return int(m_items.size()); }
    Field *operator[](int index) const { return m_items[index]; }
    Field *FindField(const QString &name) const;
    // Raises EDatabaseError "<dataset>: Field 'NAME' not found" when absent.
    Field *FieldByName(const QString &name) const;
    int IndexOf(const Field *field) const { return int(m_items.indexOf(const_cast<Field *>(field))); }
    // Destroys every field (persistent ones too).
    void Clear();

    QList<Field *>::const_iterator begin() const { return m_items.cbegin(); }
    QList<Field *>::const_iterator end() const { return m_items.cend(); }

private:
    friend class DataSet;
    DataSet *m_dataSet;
    QList<Field *> m_items;
};

} // namespace db
