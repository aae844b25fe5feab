/*
 * Rewrites, searches and splits SQL text without mistaking the content of literals, quoted names
 * and comments for code. places() marks each character, and SqlUpperCase and SqlWithoutLiterals
 * replace characters one for one by these marks. Both answers therefore keep the length of the
 * input, and a position found in one can be used in the other. The functions further down tokenize
 * the text they are given.
 */
#include "SqlText.h"

#include "rtl/SqlTokenizer.h"

#include <QList>

namespace framework {

namespace {

using rtl::SqlTokenKind;

enum class Place : char { Code, Quoted, BlockComment, LineComment };

// The quotes that open a literal or quoted name: ', ", E' or $tag$.
qsizetype openingLength(QStringView token)
{
    // For $tag$ the second "$" is at index 4, so the length is 5; for $$ it is 2.
    if (token.startsWith(u'$')) return token.indexOf(u'$', 1) + 1;
    return token.startsWith(u'E') || token.startsWith(u'e') ? 2 : 1;
}

qsizetype closingLength(QStringView token, bool closed)
{
    // An unclosed token has no end quote, so its content runs to the token's last character.
    if (!closed) return 0;
    return token.startsWith(u'$') ? openingLength(token) : 1;
}

// Where each character of `sql` stands: between the quotes of a literal or quoted name (the
// quotes themselves count as code), in a comment, or in the code around them.
QList<Place> places(const QString &sql)
{
    QList<Place> place(sql.size(), Place::Code);
    const rtl::SqlTokens tokens(sql);
    for (const rtl::SqlToken &token : tokens.tokens()) {
        const QStringView text = tokens.text(token);
        qsizetype first = token.start, last = token.end();
        Place kind = Place::Quoted;
        if (token.kind == SqlTokenKind::Comment) {
            kind = text.startsWith(u'-') ? Place::LineComment : Place::BlockComment;
        } else if (token.kind == SqlTokenKind::Literal || token.kind == SqlTokenKind::QuotedName) {
            first += openingLength(text);
            last -= closingLength(text, token.closed);
        } else {
            continue;
        }
        // An empty literal '' at position 10 gives first and last 11, so nothing is marked. The
        // max keeps the range from running backwards.
        std::fill(place.begin() + first, place.begin() + std::max(first, last), kind);
    }
    return place;
}

QChar outsideChar(QChar c)
{
    // A carriage return and line feed pair becomes two blanks, not one, to keep the length.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QLatin1Char(' ') : c.toUpper();
}

} // namespace

// Quoted content is copied as it is, and a block comment is changed like code. A line comment is
// blanked out whole, dashes included.
QString SqlUpperCase(const QString &sql)
{
    const QList<Place> place = places(sql);
    QString text = sql;
    for (qsizetype k = 0; k < sql.size(); ++k) {
        // A line comment would swallow the lines after it once its line break is a blank.
        if (place[k] == Place::LineComment) text[k] = QLatin1Char(' ');
        else if (place[k] != Place::Quoted) text[k] = outsideChar(sql[k]);
    }
    return text;
}

QString SqlWithoutLiterals(const QString &sql)
{
    const QList<Place> place = places(sql);
    QString text = sql;
    // The quotes stay and only what is between them is masked: "a = 'b c'" becomes "A = '###'". A
    // comment is masked with its marks.
    for (qsizetype k = 0; k < sql.size(); ++k)
        text[k] = place[k] == Place::Code ? outsideChar(sql[k]) : QLatin1Char('#');
    return text;
}

qsizetype WordPosition(const QString &masked, const QString &word, qsizetype from)
{
    // The masked text holds no literal, so a word token spelling `word` is the whole word.
    const rtl::SqlTokens tokens(masked);
    // The whole text is tokenized and `from` is compared with the start of each token, so a word
    // that begins before `from` is not found, even if it reaches past it.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].start >= from && tokens.isWord(i, word)) return tokens[i].start;
    return -1;
}

QString RemoveAlias(const QString &sql, const QString &alias)
{
    if (alias.isEmpty()) return sql;
    const rtl::SqlTokens tokens(sql);
    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // With alias C, "C.ID" becomes "ID", but "S.C.ID" stays whole, since there a dot stands
        // before the C. The extra step of i drops the dot with the alias.
        const bool prefix = tokens.isWord(i, alias) && tokens.isSymbol(i + 1, u'.') && !tokens.isSymbol(i - 1, u'.');
        if (prefix) ++i;
        else text += tokens.text(i);
    }
    return text;
}

QString RemoveWords(const QString &sql, const QStringList &words)
{
    const rtl::SqlTokens tokens(sql);
    QString text;
    // Only word tokens are compared, so the same letters in a literal or comment stay. The blanks
    // on both sides stay too: "A B C" without B keeps two blanks.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != SqlTokenKind::Word || !words.contains(tokens.text(i), Qt::CaseInsensitive))
            text += tokens.text(i);
    return text;
}

QStringList SplitAtAnd(const QString &text)
{
    const rtl::SqlTokens tokens(text);
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens.isWord(i, u"AND")) continue;
        pieces << text.mid(start, tokens[i].start - start).trimmed();
        start = tokens[i].end();
    }
    pieces << text.mid(start).trimmed();
    // An AND at the start or end, or two in a row, leaves an empty piece: "AND A = 1 AND B = 2"
    // gives just "A = 1" and "B = 2".
    pieces.removeAll(QString());
    return pieces;
}

QString SqlValue(const QString &text)
{
    const QString value = text.trimmed();
    const rtl::SqlTokens tokens(value);
    // The whole value must be one closed token. 'a' passes unchanged, while 'a' OR 'b' is several
    // tokens and gets quoted as one text, as does a literal opened by E' or $tag$.
    const bool oneLiteral = tokens.size() == 1 && tokens[0].kind == SqlTokenKind::Literal && tokens[0].closed
                            && value.startsWith(QLatin1Char('\''));
    return rtl::IsSqlNumber(value) || oneLiteral ? value : rtl::SqlQuoted(value);
}

} // namespace framework
