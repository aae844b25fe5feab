#pragma once
// Index definitions of a client dataset. The first primary or unique one names the row key.
#include "db/DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

struct IndexDef {
    QString Name;
    QString Fields;  // field names separated by ";"
    IndexOptions Options;

    QStringList FieldList() const;
};

class IndexDefs {
public:
    IndexDef &Add(const QString &name, const QString &fields, IndexOptions options);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    const IndexDef &operator[](int index) const { return m_defs[index]; }
    const IndexDef *Find(const QString &name) const;
    // The first primary or unique index, null when there is none.
    const IndexDef *PrimaryIndex() const;

private:
    QList<IndexDef> m_defs;
};

} // namespace db
