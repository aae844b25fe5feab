#pragma once
// Reading SQL text the way the master form rewrites it: keywords and columns are found outside
// the quoted literals only, so a value never moves a cut point or loses characters.
#include <QString>
#include <QStringList>

namespace framework {

// The same text, upper case outside literals, line breaks outside literals turned into blanks.
QString SqlMayusculas(const QString &sql);
// The same length as `sql`, upper case, every character inside a literal replaced by '#': the
// text to search for keywords, whose positions hold in `sql` as well.
QString SqlSinLiterales(const QString &sql);
// Position of `word` as a whole word in `masked` (from SqlSinLiterales), from `from`; -1 if none.
qsizetype PosPalabra(const QString &masked, const QString &word, qsizetype from = 0);
// Every "alias." that starts a column name outside the literals removed, ignoring letter case.
QString QuitarAlias(const QString &sql, const QString &alias);
// Every word of `words` outside the literals removed, ignoring letter case.
QString QuitarPalabras(const QString &sql, const QStringList &words);
// The pieces between the words AND outside the literals, trimmed, empty ones dropped.
QStringList PartirEnAnd(const QString &text);
// A number as written, or a literal already well quoted, kept; anything else quoted.
QString ValorSql(const QString &text);

} // namespace framework
