/*
 * Decides whether a typed condition may enter a statement by matching its tokens against a small
 * closed grammar; it builds no tree and either raises or answers. Tokenize turns the shared SQL
 * tokens into this module's own and refuses kinds outside the language. CheckedCondition puts the
 * engine's head tokens before the typed ones, and CheckCondition runs Parser over them and then
 * looks for one enclosing pair of parentheses. The text is returned as the caller wrote it, not
 * rebuilt from tokens, so text must say the same as head plus typed.
 */
#include "ConditionChecker.h"

#include "QbeError.h"

#include "rtl/SqlTokenizer.h"

namespace qbe {

namespace {

const QSet<QString> kKeywords = {"AND", "OR", "NOT", "IN", "IS", "NULL", "BETWEEN", "LIKE"};
const QSet<QString> kFunctions = {"UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM"};
// Pairs must stay ahead of single characters, because readSymbol takes the first match: with "<"
// first, "<=" would be split in two.
const QStringList kSymbols = {"<>", "<=", ">=", "!=", "(", ")", ",", "=", "<", ">", "-", "+"};
// Bounds the recursion, so a long run of "(" ends in an exception and not in an exhausted stack.
// The outermost condition counts as one level: 63 nested parentheses pass and the 64th raises.
constexpr int kMaxDepth = 64;

[[noreturn]] void notAllowed(QChar c)
{
    throw EQbeError(QStringLiteral("carácter no permitido <%1>").arg(c));
}

// A column qualified by its table or alias ("A.COD_EMPL") is one word; the shared tokens hold
// its parts one by one. Answers the index after the last part taken.
qsizetype readWord(const rtl::SqlTokens &sql, qsizetype i, Tokens &out)
{
    const qsizetype start = sql[i].start;
    // For "A.COD_EMPL" the index moves from A to COD_EMPL and the text is cut across all three
    // tokens. A dot with no word after it stays behind and is refused by readSymbol, as kSymbols
    // has no dot.
    while (sql.isSymbol(i + 1, u'.') && i + 2 < sql.size() && sql[i + 2].kind == rtl::SqlTokenKind::Word)
        i += 2;
    out.append({Token::Word, sql.sql().mid(start, sql[i].end() - start)});
    return i + 1;
}

// One of kSymbols (the pairs first), of one or two symbol characters written together.
qsizetype readSymbol(const rtl::SqlTokens &sql, qsizetype i, Tokens &out)
{
    const QString one = sql.text(i).toString();
    const bool pair = i + 1 < sql.size() && sql[i + 1].kind == rtl::SqlTokenKind::Symbol;
    const QString two = pair ? one + sql.text(i + 1).toString() : QString();
    for (const QString &symbol : kSymbols)
        if (symbol == two || symbol == one) {
            out.append({Token::Symbol, symbol});
            // The length serves as the number of shared tokens used, which relies on each shared
            // symbol token holding one character.
            return i + symbol.size();
        }
    notAllowed(sql.text(i).front());
}

// Reads the shared token at `i` into `out`; answers the index of the next one to read.
qsizetype readToken(const rtl::SqlTokens &sql, qsizetype i, Tokens &out)
{
    const QStringView written = sql.text(i);
    switch (sql[i].kind) {
    case rtl::SqlTokenKind::Space:
        return i + 1;
    case rtl::SqlTokenKind::Word:
        return readWord(sql, i, out);
    case rtl::SqlTokenKind::Symbol:
        return readSymbol(sql, i, out);
    case rtl::SqlTokenKind::Number:
        out.append({Token::Number, written.toString()});
        return i + 1;
    case rtl::SqlTokenKind::Literal:
        // Only the plain literal both engines read alike.
        if (!written.startsWith(u'\'')) notAllowed(written.front());
        if (!sql[i].closed) throw EQbeError(QStringLiteral("texto entre comillas sin cerrar"));
        out.append({Token::String, rtl::SqlLiteralValue(written)});
        return i + 1;
    default: // comments, quoted names, parameters
        notAllowed(written.front());
    }
}

// Recursive descent over the tokens; every rule raises on the first token it cannot take.
class Parser {
public:
    Parser(const Tokens &tokens, const QSet<QString> &columns) : m_tokens(tokens), m_columns(columns) {}

    void condition()
    {
        orCondition();
        // A valid beginning is not enough: in "1=1 2" the rules stop after the second 1, and the
        // leftover 2 must raise.
        if (m_pos < m_tokens.size())
            unexpected();
    }

private:
    // Both members are references, so the tokens and the column set must outlive the parser.
    const Tokens &m_tokens;
    const QSet<QString> &m_columns;
    int m_pos = 0;
    int m_depth = 0;

    bool atEnd() const { return m_pos >= m_tokens.size(); }
    bool isSymbol(const char *symbol) const
    {
        return !atEnd() && m_tokens[m_pos].kind == Token::Symbol && m_tokens[m_pos].text == QLatin1String(symbol);
    }
    bool isKeyword(const char *word) const
    {
        // Only Word tokens can be keywords, so a quoted 'and' stays a value.
        return !atEnd() && m_tokens[m_pos].kind == Token::Word
            && m_tokens[m_pos].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool takeSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            return false;
        ++m_pos;
        return true;
    }
    bool takeKeyword(const char *word)
    {
        if (!isKeyword(word))
            return false;
        ++m_pos;
        return true;
    }
    void expectSymbol(const char *symbol)
    {
        if (!takeSymbol(symbol))
            unexpected();
    }
    void expectKeyword(const char *word)
    {
        if (!takeKeyword(word))
            unexpected();
    }
    [[noreturn]] void unexpected() const
    {
        if (atEnd())
            throw EQbeError(QStringLiteral("expresión incompleta"));
        throw EQbeError(QStringLiteral("sintaxis no válida cerca de <%1>").arg(m_tokens[m_pos].text));
    }

    // OR calls AND, which calls NOT, so AND binds tighter than OR, as in SQL. m_depth is not
    // restored when a rule raises, so a parser serves for one run.
    void orCondition()
    {
        if (++m_depth > kMaxDepth)
            throw EQbeError(QStringLiteral("expresión demasiado anidada"));
        do
            andCondition();
        while (takeKeyword("OR"));
        --m_depth;
    }
    void andCondition()
    {
        do
            notCondition();
        while (takeKeyword("AND"));
    }
    void notCondition()
    {
        while (takeKeyword("NOT")) {
        }
        // A parenthesis here opens a whole condition, not a bracketed operand, so "(A)=1" raises
        // at the ")".
        if (takeSymbol("(")) {
            orCondition();
            expectSymbol(")");
            return;
        }
        operand();
        predicate();
    }
    void predicate()
    {
        static const char *comparisons[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
        for (const char *op : comparisons)
            if (takeSymbol(op))
                return operand();
        if (takeKeyword("IS")) {
            takeKeyword("NOT");
            return expectKeyword("NULL");
        }
        // NOT is optional before LIKE, BETWEEN and IN. IN is tried last, so a token that fits no
        // predicate is reported by expectKeyword.
        takeKeyword("NOT");
        if (takeKeyword("LIKE"))
            return operand();
        if (takeKeyword("BETWEEN")) {
            operand();
            // This AND belongs to BETWEEN and is taken here; in "X BETWEEN 1 AND 5 AND Y=2" only
            // the second one reaches andCondition.
            expectKeyword("AND");
            return operand();
        }
        expectKeyword("IN");
        expectSymbol("(");
        do
            operand();
        while (takeSymbol(","));
        expectSymbol(")");
    }
    void operand()
    {
        if (atEnd())
            unexpected();
        const Token &token = m_tokens[m_pos];
        // Column tokens pass without a look at m_columns: Tokenize does not make them, they come
        // from the caller's head.
        if (token.kind == Token::String || token.kind == Token::Number || token.kind == Token::Column) {
            ++m_pos;
            return;
        }
        // A sign may stand only before a number, so "-5" passes and "-COD" does not.
        if (takeSymbol("-") || takeSymbol("+")) {
            if (atEnd() || m_tokens[m_pos].kind != Token::Number)
                unexpected();
            ++m_pos;
            return;
        }
        if (token.kind != Token::Word)
            unexpected();
        const QString word = token.text.toUpper();
        if (m_pos + 1 < m_tokens.size() && m_tokens[m_pos + 1].kind == Token::Symbol
            && m_tokens[m_pos + 1].text == QLatin1String("(")) {
            if (!kFunctions.contains(word))
                throw EQbeError(QStringLiteral("función no permitida <%1>").arg(token.text));
            // Skips the name and its "(". A function takes exactly one operand, which may be
            // another call, as in UPPER(TRIM(X)).
            m_pos += 2;
            if (++m_depth > kMaxDepth)
                throw EQbeError(QStringLiteral("expresión demasiado anidada"));
            operand();
            --m_depth;
            return expectSymbol(")");
        }
        if (word == QLatin1String("NULL")) {
            ++m_pos;
            return;
        }
        if (kKeywords.contains(word))
            unexpected();
        // The word was upper-cased above, so a column set holding lower-case names would never
        // match.
        if (!m_columns.contains(word))
            throw EQbeError(QStringLiteral("el campo <%1> no está en la consulta").arg(token.text));
        ++m_pos;
    }
};

} // namespace

Tokens Tokenize(const QString &text)
{
    const rtl::SqlTokens sql(text);
    Tokens tokens;
    for (qsizetype i = 0; i < sql.size();)
        i = readToken(sql, i, tokens);
    return tokens;
}

bool CheckCondition(const Tokens &tokens, const QSet<QString> &columns)
{
    Parser(tokens, columns).condition();
    // The parser raises on an empty list, so first() has a token to read here.
    if (!(tokens.first().kind == Token::Symbol && tokens.first().text == QLatin1String("(")))
        return false;
    // "(A=1) OR (B=2)" starts with a parenthesis, but the depth returns to 0 at the fifth of its
    // eleven tokens, so no single pair encloses it and the answer is false.
    int depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Symbol)
            continue;
        if (tokens[i].text == QLatin1String("("))
            ++depth;
        else if (tokens[i].text == QLatin1String(")") && --depth == 0)
            return i == tokens.size() - 1;
    }
    return false;
}

QString CheckedCondition(const QString &text, const Tokens &head, const QString &typed,
                         const QSet<QString> &columns)
{
    // Typed text can close the head's parenthesis itself: "(T.C >5) OR (T.C <3)" fits the grammar,
    // yet added after an AND its OR would escape the other conditions. It therefore comes back
    // inside one more pair.
    Tokens tokens = head + Tokenize(typed);
    if (!head.isEmpty())
        tokens << SymbolToken(")");
    return CheckCondition(tokens, columns) ? text : "(" + text + ")";
}

} // namespace qbe
