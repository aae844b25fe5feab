/*
 * Checks mail text by pattern and by character search: an address needs text on both sides of its
 * single "@".
 */
#include "MailHeaders.h"

#include <QRegularExpression>

namespace rtl {

bool IsMailAddress(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s<>@,;"\x00-\x1f\x7f]+@[^\s<>@,;"\x00-\x1f\x7f]+$)"));
    return pattern.match(address).hasMatch();
}

bool HasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace rtl
