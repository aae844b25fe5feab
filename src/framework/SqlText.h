#pragma once
// Reading SQL text the way the master form rewrites it: keywords and columns are found outside
// the quoted literals only, so a value never moves a cut point or loses characters.
#include <QString>
#include <QStringList>

namespace framework {

// The same text, upper case outside literals, line breaks outside literals turned into blanks.
QString SqlUpperCase(const QString &sql);
// The same length as `sql`, upper case, every character inside a literal replaced by '#': the
// text to search for keywords, whose positions hold in `sql` as well.
QString SqlWithoutLiterals(const QString &sql);
// Position of `word` as a whole word in `masked` (from SqlWithoutLiterals), from `from`; -1 if none.
qsizetype WordPosition(const QString &masked, const QString &word, qsizetype from = 0);
// Every "alias." that starts a column name outside the literals removed, ignoring letter case.
QString RemoveAlias(const QString &sql, const QString &alias);
// Every word of `words` outside the literals removed, ignoring letter case.
QString RemoveWords(const QString &sql, const QStringList &words);
// The pieces between the words AND outside the literals, trimmed, empty ones dropped.
QStringList SplitAtAnd(const QString &text);
// A number as written, or a literal already well quoted, kept; anything else quoted.
QString SqlValue(const QString &text);

} // namespace framework
