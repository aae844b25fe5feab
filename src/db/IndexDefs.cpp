/*
 * Keeps index definitions in the order added and searches them from the front, so the first match
 * wins.
 */
#include "db/IndexDefs.h"

namespace db {

QStringList IndexDef::FieldList() const
{
    QStringList names;
    for (const QString &name : Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Blank pieces are dropped: "A; ;B" gives A and B.
        if (!name.trimmed().isEmpty()) names.append(name.trimmed());
    }
    return names;
}

IndexDef &IndexDefs::Add(const QString &name, const QString &fields, IndexOptions options)
{
    m_defs.append(IndexDef{name, fields, options});
    return m_defs.last();
}

const IndexDef *IndexDefs::Find(const QString &name) const
{
    for (const IndexDef &def : m_defs) {
        if (def.Name.compare(name, Qt::CaseInsensitive) == 0) return &def;
    }
    return nullptr;
}

const IndexDef *IndexDefs::PrimaryIndex() const
{
    for (const IndexDef &def : m_defs) {
        // Either flag is enough, so a unique index added ahead of the primary one is chosen.
        if (def.Options & (ixPrimary | ixUnique)) return &def;
    }
    return nullptr;
}

} // namespace db
