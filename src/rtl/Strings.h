#pragma once
// The platform's string routines. Positions are 1-based, as there; 0 means "not found".
#include <QFlags>
#include <QString>

namespace rtl {

enum class ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)
inline constexpr ReplaceFlag rfReplaceAll = ReplaceFlag::rfReplaceAll;
inline constexpr ReplaceFlag rfIgnoreCase = ReplaceFlag::rfIgnoreCase;

// Position of the first occurrence of substr in s, or 0.
int Pos(const QString &substr, const QString &s);
// count characters from position index; an index below 1 counts from the first character.
QString Copy(const QString &s, int index, int count);
// Trim drops every character up to the blank (control characters too), as the platform does.
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
// Letter case over the whole of Unicode, as the server's UPPER compares it.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      ReplaceFlags flags = {});
QString IntToStr(qint64 value);

} // namespace rtl
