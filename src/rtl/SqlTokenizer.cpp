/*
 * Cuts SQL text into tokens that cover it without gaps, blanks and comments included, and answers
 * questions about them by index. The Reader runs once, in the SqlTokens constructor; tokens hold a
 * start and a length within m_sql, so that text has to stay unchanged. A quote or block comment
 * left open runs to the end of the text and is marked as not closed. Parentheses count only as
 * symbols, so those inside literals, quoted names and comments do not disturb the depth. The free
 * functions at the end work on plain text, without tokens.
 */
#include "SqlTokenizer.h"

namespace rtl {

namespace {

// As both engines read them: ASCII blanks and digits only; any other character beyond ASCII
// belongs to a name.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}
bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c) || c == u'$'; }

// Refers to the caller's string, which has to outlive it. Position i is shared by the methods, and
// next() has to move it at least one character or read() would never end.
class Reader {
public:
    explicit Reader(const QString &sql) : s(sql), n(sql.size()) {}

    QList<SqlToken> read()
    {
        QList<SqlToken> tokens;
        while (i < n) {
            const qsizetype start = i;
            SqlToken t;
            // "a=1" gives a word at 0, a symbol at 1 and a number at 2, each of length 1.
            t.kind = next(t.closed);
            t.start = start;
            t.length = i - start;
            tokens.append(t);
        }
        return tokens;
    }

private:
    // Past the end this gives a null character, which fits none of the tests, so looking ahead
    // needs no bounds check.
    QChar at(qsizetype k) const { return k < n ? s[k] : QChar(); }

    SqlTokenKind next(bool &closed)
    {
        const QChar c = s[i];
        if (isBlank(c)) {
            while (i < n && isBlank(s[i]))
                ++i;
            return SqlTokenKind::Space;
        }
        if (c == u'-' && at(i + 1) == u'-') {
            // The line feed stays outside the comment and starts the next token, a space.
            const qsizetype eol = s.indexOf(u'\n', i);
            i = eol < 0 ? n : eol;
            return SqlTokenKind::Comment;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            closed = close >= 0;
            i = closed ? close + 2 : n;
            return SqlTokenKind::Comment;
        }
        if (c == u'\'') {
            closed = quoted(u'\'', false);
            return SqlTokenKind::Literal;
        }
        if (c == u'"') {
            closed = quoted(u'"', false);
            return SqlTokenKind::QuotedName;
        }
        // Has to come before the name test, since E also starts a name.
        if ((c == u'E' || c == u'e') && at(i + 1) == u'\'') {
            ++i;
            closed = quoted(u'\'', true);
            return SqlTokenKind::Literal;
        }
        // On false i has not moved, and the "$" falls through to become a symbol.
        if (c == u'$' && dollarQuote(closed))
            return SqlTokenKind::Literal;
        if (isNameStart(c)) {
            while (i < n && isNameChar(s[i]))
                ++i;
            return SqlTokenKind::Word;
        }
        if (isDigit(c) || (c == u'.' && isDigit(at(i + 1)))) {
            number();
            return SqlTokenKind::Number;
        }
        // The look back keeps a cast whole: in "a::text" neither colon starts a parameter, and
        // "text" is a plain word.
        if (c == u':' && isNameStart(at(i + 1)) && (i == 0 || s[i - 1] != u':')) {
            ++i;
            while (i < n && isNameChar(s[i]))
                ++i;
            return SqlTokenKind::Parameter;
        }
        ++i;
        return SqlTokenKind::Symbol;
    }

    // From the opening quote to the closing one; a doubled quote stays inside.
    bool quoted(QChar quote, bool backslashEscapes)
    {
        // Starts past the opening quote and ends just behind the closing one, or at the end of the
        // text when there is none.
        for (++i; i < n; ++i) {
            if (backslashEscapes && s[i] == u'\\') {
                if (i + 1 < n) // a backslash at the very end escapes nothing
                    ++i;
                continue;
            }
            if (s[i] != quote)
                continue;
            if (at(i + 1) == quote) {
                ++i;
                continue;
            }
            ++i;
            return true;
        }
        return false;
    }

    // $$text$$ or $tag$text$tag$; a lone '$' is a symbol.
    bool dollarQuote(bool &closed)
    {
        qsizetype k = i + 1;
        // A tag may not begin with a digit, so "$1" is a symbol and a number. The test for "$" is
        // needed because isNameChar() accepts it too.
        while (k < n && s[k] != u'$' && isNameChar(s[k]) && !(k == i + 1 && isDigit(s[k])))
            ++k;
        if (k >= n || s[k] != u'$')
            return false;
        // The tag includes both dollar signs. In "$a$x$a$" it is "$a$", found again at 4, and
        // reading goes on at 7.
        const QString tag = s.mid(i, k - i + 1);
        const qsizetype close = s.indexOf(tag, k + 1);
        closed = close >= 0;
        i = closed ? close + tag.size() : n;
        return true;
    }

    void number()
    {
        while (i < n && isDigit(s[i]))
            ++i;
        if (at(i) == u'.') {
            ++i;
            while (i < n && isDigit(s[i]))
                ++i;
        }
        // An exponent needs a digit: "1e" is the number "1" and the word "e". The step of two
        // passes the "e" and the sign or first digit.
        if ((at(i) == u'e' || at(i) == u'E')
            && (isDigit(at(i + 1)) || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
            i += 2;
            while (i < n && isDigit(s[i]))
                ++i;
        }
    }

    const QString &s;
    const qsizetype n;
    qsizetype i = 0;
};

} // namespace

// Members are initialised in the order of their declaration, so m_sql has to be declared before
// m_tokens.
SqlTokens::SqlTokens(QString sql) : m_sql(std::move(sql)), m_tokens(Reader(m_sql).read()) {}

// An index out of range gives false, so callers may test a neighbour without checking it first.
bool SqlTokens::isWord(qsizetype i, QStringView word) const
{
    return i >= 0 && i < size() && m_tokens[i].kind == SqlTokenKind::Word
           && text(i).compare(word, Qt::CaseInsensitive) == 0;
}

bool SqlTokens::isSymbol(qsizetype i, QChar symbol) const
{
    return i >= 0 && i < size() && m_tokens[i].kind == SqlTokenKind::Symbol && text(i).front() == symbol;
}

// A quoted name keeps its letter case and has doubled quotes halved, an unquoted one is
// upper-cased. The index has to be valid.
QString SqlTokens::name(qsizetype i) const
{
    if (m_tokens[i].kind == SqlTokenKind::QuotedName) {
        const QStringView t = text(i);
        return t.mid(1, t.size() - (m_tokens[i].closed ? 2 : 1)).toString().replace(QLatin1String("\"\""), QLatin1String("\""));
    }
    return text(i).toString().toUpper();
}

QString SqlTokens::parameterName(qsizetype i) const { return text(i).mid(1).toString().toUpper(); }

qsizetype SqlTokens::nextCode(qsizetype from) const
{
    while (from < size() && !m_tokens[from].isCode())
        ++from;
    // Equals size() when no code is left, an index that isWord() and isSymbol() answer with false.
    return from;
}

qsizetype SqlTokens::findWord(QStringView word, qsizetype from) const
{
    int depth = 0;
    // Counts from the first token even when the search starts later, so that a word inside
    // parentheses opened before FROM is still passed over.
    for (qsizetype i = 0; i < size(); ++i) {
        if (isSymbol(i, u'('))
            ++depth;
        else if (isSymbol(i, u')'))
            --depth;
        else if (i >= from && depth == 0 && isWord(i, word))
            return i;
    }
    return -1;
}

bool SqlTokens::balanced() const
{
    int depth = 0;
    for (qsizetype i = 0; i < size(); ++i) {
        if (isSymbol(i, u'('))
            ++depth;
        else if (isSymbol(i, u')') && --depth < 0)
            return false;
    }
    return depth == 0;
}

QString SqlLiteralValue(QStringView literal)
{
    if (literal.startsWith(u'$')) {
        const qsizetype tagEnd = literal.indexOf(u'$', 1);
        const qsizetype tag = tagEnd + 1;
        // "$a$x$a$" has 7 - 2 * 3 = 1 character of body. "$$x" gives 3 - 4 = -1, too short for two
        // tags, and all after the opening one is returned.
        const qsizetype body = literal.size() - 2 * tag;
        return body >= 0 ? literal.mid(tag, body).toString() : literal.mid(tag).toString();
    }
    const bool escapes = literal.startsWith(u'E') || literal.startsWith(u'e');
    QString value;
    qsizetype k = escapes ? 2 : 1;
    for (; k < literal.size(); ++k) {
        const QChar c = literal[k];
        // The character after a backslash is taken as it stands, so an escaped quote does not end
        // the value.
        if (escapes && c == u'\\' && k + 1 < literal.size()) {
            value += literal[++k];
            continue;
        }
        if (c == u'\'') {
            if (k + 1 < literal.size() && literal[k + 1] == u'\'') {
                value += c;
                ++k;
                continue;
            }
            break;
        }
        value += c;
    }
    return value;
}

QString SqlQuoted(const QString &text)
{
    // Doubling keeps an inner quote from ending the literal: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

bool IsSqlNumber(QStringView text)
{
    qsizetype k = 0;
    const qsizetype n = text.size();
    if (k < n && (text[k] == u'+' || text[k] == u'-'))
        ++k;
    // Counts digits on both sides of the point, so "5." and ".5" pass but "." does not.
    qsizetype digits = 0;
    while (k < n && isDigit(text[k]))
        ++k, ++digits;
    if (k < n && text[k] == u'.') {
        ++k;
        while (k < n && isDigit(text[k]))
            ++k, ++digits;
    }
    if (digits == 0)
        return false;
    if (k < n && (text[k] == u'e' || text[k] == u'E')) {
        ++k;
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        qsizetype exponent = 0;
        while (k < n && isDigit(text[k]))
            ++k, ++exponent;
        if (exponent == 0)
            return false;
    }
    // Left-over characters fail the test, so "12abc" and "1 " are no numbers.
    return k == n;
}

} // namespace rtl
