#include "FromPart.h"

#include "rtl/SqlTokenizer.h"

#include <QList>

namespace qbe {

namespace {

// One item of a list: its words (code written together, between blanks) and whether one is DISTINCT.
struct Item {
    QStringList words;
    bool distinct = false;
};

// The items of the list from token `first` to `last`, split at the commas outside parentheses.
QList<Item> items(const rtl::SqlTokens &sql, qsizetype first, qsizetype last)
{
    QList<Item> list(1);
    bool inWord = false;
    int depth = 0;
    for (qsizetype i = first; i < last; ++i) {
        if (!sql[i].isCode()) {
            inWord = false;
            continue;
        }
        depth += sql.isSymbol(i, u'(') ? 1 : sql.isSymbol(i, u')') ? -1 : 0;
        if (depth == 0 && sql.isSymbol(i, u',')) {
            list.append(Item());
            inWord = false;
            continue;
        }
        Item &item = list.last();
        if (!inWord) item.words.append(QString());
        item.words.last() += sql.text(i);
        item.distinct = item.distinct || sql.isWord(i, u"DISTINCT");
        inWord = true;
    }
    return list;
}

bool names(const rtl::SqlTokens &sql, qsizetype first, qsizetype last, const QString &table)
{
    for (qsizetype i = first; i < last; ++i)
        if ((sql[i].kind == rtl::SqlTokenKind::Word || sql[i].kind == rtl::SqlTokenKind::QuotedName)
            && sql.name(i) == table)
            return true;
    return false;
}

} // namespace

FromPart AnalizarFrom(const QString &commandText)
{
    FromPart part;
    const rtl::SqlTokens sql(commandText);
    const qsizetype from = sql.findWord(u"FROM");
    if (from < 0)
        return part;
    const qsizetype where = sql.findWord(u"WHERE", from + 1);
    const qsizetype end = where < 0 ? sql.size() : where;
    part.biEmple = names(sql, from, end, QStringLiteral("BI_EMPLE"));
    part.nmContr = names(sql, from, end, QStringLiteral("NM_CONTR"));

    // FROM, the first table, then any further word is its alias.
    const QList<Item> tables = items(sql, from, end);
    part.exJoin = tables.size() > 1;
    const QStringList &first = tables.first().words;
    part.tabla = first.value(1);
    if (first.size() > 1)
        part.tabEmpr = first.last();
    part.exAlias = first.size() > 2;

    if (part.exJoin) {
        const QList<Item> columns = items(sql, 0, from);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QStringList words = columns[i].words;
            if (i == 0 && !words.isEmpty())
                words.removeFirst(); // the keyword SELECT
            if (!words.isEmpty() && !columns[i].distinct)
                part.campos << words.last();
        }
    }
    return part;
}

} // namespace qbe
