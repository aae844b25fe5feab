#include "SqlText.h"

#include <QRegularExpression>

namespace framework {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Calls `visit(index, inside)` for every character; the quotes that open and close a literal
// count as outside, the characters between them (doubled quotes included) as inside.
template <typename F> void scan(const QString &sql, F visit)
{
    bool inside = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('\'')) {
            if (inside && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                visit(i, true);
                visit(++i, true);
                continue;
            }
            inside = !inside;
            visit(i, false);
            continue;
        }
        visit(i, inside);
    }
}

QChar outsideChar(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QLatin1Char(' ') : c.toUpper();
}

} // namespace

QString SqlMayusculas(const QString &sql)
{
    QString text = sql;
    scan(sql, [&](qsizetype i, bool inside) {
        if (!inside) text[i] = outsideChar(sql[i]);
    });
    return text;
}

QString SqlSinLiterales(const QString &sql)
{
    QString text = sql;
    scan(sql, [&](qsizetype i, bool inside) { text[i] = inside ? QLatin1Char('#') : outsideChar(sql[i]); });
    return text;
}

qsizetype PosPalabra(const QString &masked, const QString &word, qsizetype from)
{
    for (qsizetype at = masked.indexOf(word, from); at >= 0; at = masked.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordChar(masked[at - 1])) && (end >= masked.size() || !isWordChar(masked[end])))
            return at;
    }
    return -1;
}

QString QuitarAlias(const QString &sql, const QString &alias)
{
    if (alias.isEmpty()) return sql;
    const QString prefix = alias + QLatin1Char('.');
    const QString masked = SqlSinLiterales(sql);
    const QString wanted = prefix.toUpper();
    QString text;
    for (qsizetype i = 0; i < sql.size();) {
        const bool starts = i == 0 || (!isWordChar(masked[i - 1]) && masked[i - 1] != QLatin1Char('.'));
        if (starts && masked.mid(i, wanted.size()) == wanted) {
            i += wanted.size();
            continue;
        }
        text += sql[i++];
    }
    return text;
}

QStringList PartirEnAnd(const QString &text)
{
    const QString masked = SqlSinLiterales(text);
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype at = PosPalabra(masked, QStringLiteral("AND")); at >= 0;
         at = PosPalabra(masked, QStringLiteral("AND"), start)) {
        pieces << text.mid(start, at - start).trimmed();
        start = at + 3;
    }
    pieces << text.mid(start).trimmed();
    pieces.removeAll(QString());
    return pieces;
}

QString LiteralSql(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString ValorSql(const QString &text)
{
    static const QRegularExpression kept(QStringLiteral("^([+-]?\\d+(\\.\\d+)?|'([^']|'')*')$"));
    const QString value = text.trimmed();
    return kept.match(value).hasMatch() ? value : LiteralSql(value);
}

} // namespace framework
