#pragma once
// What may go into a mail header: one address per recipient, and no line break anywhere, since a
// line break in a header value would start a header (or the body) of the sender's choosing.
#include <QString>

namespace rtl {

// One plain address "box@domain", without blanks, brackets, quotes or separators.
bool IsMailAddress(const QString &address);
// True when TEXT holds a carriage return, a line feed or a NUL.
bool HasLineBreak(const QString &text);

} // namespace rtl
