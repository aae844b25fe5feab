#pragma once
// Where the WHERE of a lookup's SQL lines stands, read as one statement: outside literals and
// comments, at parenthesis depth 0, so that neither a value nor a sub-select is taken for it.
#include <QStringList>

namespace lookup {

struct WhereOfLines {
    qsizetype line = -1; // -1 when the lines hold no WHERE
    qsizetype column = 0;
};

WhereOfLines FindWhere(const QStringList &lines);

} // namespace lookup
