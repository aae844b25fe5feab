#pragma once
// The reversible scramble of the parameter text that web links carry after "K=". The pages
// that receive the links undo it, so both directions live here and nowhere else.
#include <QString>

namespace controls {

QString scrambleLinkParameter(const QString &text);
// Raises EConvertError when the text is not a scrambled parameter.
QString unscrambleLinkParameter(const QString &scrambled);

} // namespace controls
