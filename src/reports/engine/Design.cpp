/*
 * Linear searches through a design's lists: the first band of a kind, or nullptr, and whether a
 * variable name exists, ignoring case.
 */
#include "Design.h"

namespace reports::engine {

const Band *Design::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind) return &b;
    return nullptr;
}

Band *Design::band(BandKind kind)
{
    return const_cast<Band *>(std::as_const(*this).band(kind));
}

bool Design::hasVariable(const QString &name) const
{
    for (const Variable &v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace reports::engine
