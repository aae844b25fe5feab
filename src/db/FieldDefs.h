#pragma once
// Field definitions: the columns a dataset's rows hold, as the provider or CreateDataSet gives them.
#include "db/DbTypes.h"

#include <QList>
#include <QString>

class QObject;

namespace db {

class DataSet;
class Field;

struct FieldDef {
    QString Name;
    FieldType DataType = ftUnknown;
    int Size = 0;           // characters of text fields, 0 elsewhere
    bool Required = false;
    bool ReadOnly = false;
    bool InKey = false;     // part of the provider's key
    bool Currency = false;  // a float holding money

    // A persistent field for this definition, owned by owner (the dataset when null).
    Field *CreateField(DataSet *dataSet, QObject *owner = nullptr) const;

    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

class FieldDefs {
public:
    FieldDef &Add(const QString &name, FieldType type, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.isEmpty(); }
    const FieldDef &operator[](int index) const { return m_defs[index]; }
    FieldDef &operator[](int index) { return m_defs[index]; }
    // Position of the definition named name (letter case ignored), -1 when absent.
    int IndexOf(const QString &name) const;
    const FieldDef *Find(const QString &name) const;
    const QList<FieldDef> &items() const { return m_defs; }

    friend bool operator==(const FieldDefs &, const FieldDefs &) = default;

private:
    QList<FieldDef> m_defs;
};

} // namespace db
