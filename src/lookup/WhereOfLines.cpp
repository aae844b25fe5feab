/*
 * Locates the WHERE in the joined lines, then derives its line and column from the newlines before
 * it.
 */
#include "WhereOfLines.h"

#include "rtl/SqlTokenizer.h"

namespace lookup {

WhereOfLines FindWhere(const QStringList &lines)
{
    const rtl::SqlTokens tokens(lines.join(QLatin1Char('\n')));
    const qsizetype where = tokens.findWord(u"WHERE");
    WhereOfLines found;
    if (where < 0) return found;
    const QStringView before = QStringView(tokens.sql()).left(tokens[where].start);
    found.line = before.count(u'\n');
    // On the first line lastIndexOf gives -1, so the column equals the offset.
    found.column = before.size() - (before.lastIndexOf(u'\n') + 1);
    return found;
}

} // namespace lookup
