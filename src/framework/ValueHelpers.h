#pragma once
// Small helpers on variants and texts that every client window uses.
#include "rtl/Variant.h"

#include <QString>

namespace framework {

// The element at `index` when `value` is an array holding a non-empty, non-null element
// there; else `defaultValue` when that is neither empty nor null; else null.
rtl::Variant ValOfVarArray(const rtl::Variant &value, int index,
                           const rtl::Variant &defaultValue = rtl::Variant());

// The part of `text` between delimiters `from` and `to`, searched from the start of the text
// ("[BOF]" is the start, "[EOF]" the end). A delimiter that is missing, or a closing one that
// comes before the opening one, gives an empty text.
QString CopyFromTo(const QString &text, const QString &from, const QString &to, bool includeDelimiters);

} // namespace framework
