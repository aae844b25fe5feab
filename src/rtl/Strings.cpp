/*
 * String routines with 1-based positions laid over QString, whose positions start at 0; each works
 * on its arguments alone and returns a new value.
 */
#include "Strings.h"

namespace rtl {

namespace {
bool isTrimmed(QChar c)
{
    return c.unicode() <= ' ';
}
}

int Pos(const QString &substr, const QString &s)
{
    if (substr.isEmpty()) return 0;
    // indexOf answers -1 for a missing text, which the added 1 turns into 0.
    return int(s.indexOf(substr)) + 1;
}

QString Copy(const QString &s, int index, int count)
{
    if (index < 1) index = 1;
    // Tested before mid, where a negative count would mean the whole rest.
    if (count <= 0 || index > s.size()) return QString();
    return s.mid(index - 1, count);
}

QString TrimLeft(const QString &s)
{
    int start = 0;
    while (start < s.size() && isTrimmed(s.at(start))) ++start;
    return s.mid(start);
}

QString TrimRight(const QString &s)
{
    int end = int(s.size());
    while (end > 0 && isTrimmed(s.at(end - 1))) --end;
    return s.left(end);
}

QString Trim(const QString &s)
{
    return TrimLeft(TrimRight(s));
}

QString UpperCase(const QString &s)
{
    return s.toUpper();
}

QString LowerCase(const QString &s)
{
    return s.toLower();
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern, ReplaceFlags flags)
{
    // An empty pattern would match without moving from, and the loop would not end.
    if (oldPattern.isEmpty()) return s;
    const Qt::CaseSensitivity cs = flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0) break;
        result += QStringView(s).mid(from, at - from);
        result += newPattern;
        // The search goes on behind the match, so inserted text is not searched again: "aaa" with
        // "aa" replaced by "a" gives "aa".
        from = at + oldPattern.size();
        if (!flags.testFlag(rfReplaceAll)) break;
    }
    result += QStringView(s).mid(from);
    return result;
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

} // namespace rtl
