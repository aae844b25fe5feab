#pragma once
// The one reader of SQL text, shared by the client and the server: every search for a keyword,
// a table, a parameter or a literal goes through these tokens, so that a quote, a comment or a
// parameter inside a literal never moves a cut point or hides a keyword.
#include <QList>
#include <QString>
#include <QStringView>

namespace rtl {

enum class SqlTokenKind {
    Space,      // blanks and line breaks
    Comment,    // -- to the end of the line, or /* ... */
    Word,       // a keyword or an unquoted name: letters, digits, '_', '$' (not first)
    QuotedName, // "name", with "" inside
    Literal,    // 'text' with '' inside, E'text' with backslash escapes, $tag$text$tag$
    Number,     // 12, 1.5, .5, 1e3 (the sign is a symbol of its own)
    Parameter,  // :NAME (not the second colon of a "::" cast)
    Symbol,     // any other character, one at a time ("::" and the like are two)
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::Symbol;
    qsizetype start = 0;  // position in the text read
    qsizetype length = 0;
    bool closed = true;   // false for a literal, quoted name or comment that runs to the end

    qsizetype end() const { return start + length; }
    bool isCode() const { return kind != SqlTokenKind::Space && kind != SqlTokenKind::Comment; }
};

class SqlTokens {
public:
    explicit SqlTokens(QString sql);

    const QString &sql() const { return m_sql; }
    const QList<SqlToken> &tokens() const { return m_tokens; }
    qsizetype size() const { return m_tokens.size(); }
    const SqlToken &operator[](qsizetype i) const { return m_tokens[i]; }

    QStringView text(const SqlToken &token) const { return QStringView(m_sql).mid(token.start, token.length); }
    QStringView text(qsizetype i) const { return text(m_tokens[i]); }
    // A word token spelling `word`, without regard to letter case.
    bool isWord(qsizetype i, QStringView word) const;
    bool isSymbol(qsizetype i, QChar symbol) const;
    // The name a Word or QuotedName token stands for: words upper-cased, quoted names as written.
    QString name(qsizetype i) const;
    // The parameter's name without the colon, upper case.
    QString parameterName(qsizetype i) const;

    // Index of the next code token (no space, no comment) at or after `from`; size() if none.
    qsizetype nextCode(qsizetype from) const;
    // Index of the first word `word` at parenthesis depth 0 at or after `from`; -1 if none.
    qsizetype findWord(QStringView word, qsizetype from = 0) const;
    // Parentheses of the code tokens close in order and none is left open.
    bool balanced() const;

private:
    QString m_sql;
    QList<SqlToken> m_tokens;
};

// The value of a literal token's text: quotes removed, doubled quotes (or escapes) undone.
QString SqlLiteralValue(QStringView literal);
// The one way to write a text as an SQL literal: single quotes, quotes inside doubled.
QString SqlQuoted(const QString &text);
// The one rule for a bare number typed by a user: optional sign, digits with an optional
// decimal point, optional exponent ("12", "-1.5", ".5", "1e3").
bool IsSqlNumber(QStringView text);

} // namespace rtl
