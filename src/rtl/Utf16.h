#pragma once
// A text as the suite's C calls take and give it: UTF-16, valid while the QString lives unchanged.
#include <QString>

namespace rtl {

inline const char16_t *Utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

} // namespace rtl
