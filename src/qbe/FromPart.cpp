#include "FromPart.h"

#include <QRegularExpression>

namespace qbe {

namespace {

QStringList words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s\\x00]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

FromPart AnalizarFrom(const QString &commandText)
{
    FromPart part;
    const int from = commandText.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive);
    if (from < 0)
        return part;
    QString text = commandText.mid(from);
    const int where = text.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    if (where >= 0)
        text.truncate(where);
    const QString upper = text.toUpper();
    part.biEmple = upper.contains(QLatin1String("BI_EMPLE"));
    part.nmContr = upper.contains(QLatin1String("NM_CONTR"));
    part.exJoin = text.contains(QLatin1Char(','));

    // FROM, the first table, then any further word is its alias.
    const QStringList first = words(text.section(QLatin1Char(','), 0, 0));
    if (first.size() > 1)
        part.tabEmpr = first.last();
    part.exAlias = first.size() > 2;

    if (part.exJoin) {
        const QStringList items = commandText.left(from).split(QLatin1Char(','));
        for (int i = 0; i < items.size(); ++i) {
            QStringList item = words(items[i]);
            if (i == 0 && !item.isEmpty())
                item.removeFirst(); // the keyword SELECT
            if (!item.isEmpty() && !items[i].contains(QLatin1String("DISTINCT"), Qt::CaseInsensitive))
                part.campos << item.last();
        }
    }
    return part;
}

} // namespace qbe
