#include "DividirFiltro.h"

#include <QStringList>

namespace host {

namespace {

bool trimmable(QChar c)
{
    return c.unicode() <= ' ';
}

QStringView trimmed(QStringView s)
{
    while (!s.isEmpty() && trimmable(s.front())) s = s.mid(1);
    while (!s.isEmpty() && trimmable(s.back())) s.chop(1);
    return s;
}

// Index of the last character that trimming keeps, -1 when there is none.
qsizetype lastKept(QStringView s)
{
    qsizetype i = s.size() - 1;
    while (i >= 0 && trimmable(s.at(i))) --i;
    return i;
}

// Splits the text into its items. The text is consumed from the front only, so views stand in
// for the shortened copies.
QStringList items(QStringView s)
{
    QStringList list;
    while (!trimmed(s).isEmpty()) {
        const qsizetype last = lastKept(s);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            const bool blank = c == QLatin1Char(' ');
            const bool quote = c == QLatin1Char('"');
            // The word so far is s.left(i) plus c; it equals the whole trimmed text once nothing
            // but trimmable characters follow.
            if (blank || (!quote && i >= last)) {
                const qsizetype length = blank ? i : i + 1;
                list << trimmed(s.left(length)).toString();
                s = trimmed(s.mid(length));
                break;
            }
            if (quote) {
                s = s.mid(1); // the character dropped is the first one, the opening quote
                const qsizetype close = s.indexOf(QLatin1Char('"'));
                if (close < 0) {
                    list << QString();
                } else {
                    list << trimmed(s.left(close)).toString();
                    s = trimmed(s.mid(close + 1));
                }
                break;
            }
        }
    }
    return list;
}

} // namespace

QString DividirFiltro(const QString &filter)
{
    for (const QString &item : items(filter))
        if (item.startsWith(QLatin1String("AND"), Qt::CaseInsensitive)) return item;
    return QString();
}

} // namespace host
