/*
 * Compiles a filter text into a tree once, then evaluates that tree against the fields' current
 * values at each call of matches(). The lexer holds one token of lookahead, and the parser has one
 * method per level of precedence, each calling the next tighter one. Field names are looked up and
 * operands converted while parsing, so a bad filter raises in the constructor. The nodes keep
 * plain pointers to the fields, which must therefore outlive the expression.
 */
#include "db/FilterExpression.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"

namespace db {

namespace {

enum class Op { And, Or, Not, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, IsNull, IsNotNull };

struct Token {
    enum Kind { End, Name, Text, Number, Symbol } kind = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString &text) : m_text(text) { advance(); }
    const Token &peek() const { return m_token; }
    Token take()
    {
        Token token = m_token;
        advance();
        return token;
    }
    // Consumes the token only on a match, so the parser can try one word or symbol after another
    // without losing its place.
    bool takeWord(const char *word)
    {
        if (m_token.kind != Token::Name || m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) != 0) return false;
        advance();
        return true;
    }
    bool takeSymbol(const char *symbol)
    {
        if (m_token.kind != Token::Symbol || m_token.text != QLatin1String(symbol)) return false;
        advance();
        return true;
    }

private:
    void advance();

    QString m_text;
    int m_pos = 0;
    Token m_token;
};

[[noreturn]] void syntaxError(const QString &near)
{
    throw rtl::EDatabaseError(QStringLiteral("Filter expression incorrectly terminated near '%1'").arg(near));
}

void Lexer::advance()
{
    while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    // The fresh token is of kind End, which is what remains when only blanks are left; further
    // calls then keep answering End.
    m_token = Token();
    if (m_pos >= m_text.size()) return;
    const QChar c = m_text[m_pos];
    if (c == QLatin1Char('\'')) {
        QString value;
        for (++m_pos;; ++m_pos) {
            // The loop has no condition of its own; a literal without its closing quote ends here
            // with an error.
            if (m_pos >= m_text.size()) syntaxError(value);
            if (m_text[m_pos] == QLatin1Char('\'')) {
                // Two quotes in a row stand for one inside the literal: 'it''s' is read as it's.
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                break;
            }
            value += m_text[m_pos];
        }
        m_token = {Token::Text, value};
    } else if (c == QLatin1Char('[')) {
        // Brackets allow names the plain form cannot hold, such as [UNIT PRICE]; everything up to
        // the first "]" belongs to the name.
        const int end = m_text.indexOf(QLatin1Char(']'), m_pos);
        if (end < 0) syntaxError(m_text.mid(m_pos));
        m_token = {Token::Name, m_text.mid(m_pos + 1, end - m_pos - 1)};
        m_pos = end + 1;
    } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
        // A "-" or "." directly before a digit is part of the number, so "-5" and ".5" are single
        // tokens.
        const int start = m_pos++;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.'))) ++m_pos;
        m_token = {Token::Number, m_text.mid(start, m_pos - start)};
    } else if (c.isLetter() || c == QLatin1Char('_')) {
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_'))) ++m_pos;
        m_token = {Token::Name, m_text.mid(start, m_pos - start)};
    } else {
        // The two-character symbols must come first: with "<" ahead of "<=", the text "<=" would
        // be split into "<" and "=".
        static const char *const symbols[] = {"<>", "<=", ">=", "=", "<", ">", "(", ")"};
        for (const char *symbol : symbols) {
            if (m_text.mid(m_pos).startsWith(QLatin1String(symbol))) {
                m_token = {Token::Symbol, QLatin1String(symbol)};
                m_pos += int(qstrlen(symbol));
                return;
            }
        }
        syntaxError(m_text.mid(m_pos));
    }
}

} // namespace

// AND and OR use both children, NOT only the left one; comparisons and null tests are leaves that
// use field instead.
struct FilterExpression::Node {
    Op op = Op::And;
    std::unique_ptr<Node> left, right;
    const Field *field = nullptr;  // comparisons: the field on the left
    rtl::Variant value;            // and the value on the right, in the field's type
    bool prefix = false;           // text ending in "*"

    bool eval() const;
};

bool FilterExpression::Node::eval() const
{
    switch (op) {
    case Op::And: return left->eval() && right->eval();
    case Op::Or: return left->eval() || right->eval();
    case Op::Not: return !left->eval();
    case Op::IsNull: return field->IsNull();
    case Op::IsNotNull: return !field->IsNull();
    default: break;
    }
    const rtl::Variant current = field->Value();
    // A null satisfies no comparison, not even "<>". The result is a plain false, which NOT turns
    // round: "NOT (A = 1)" passes a record whose A is null.
    if (current.isNull() || value.isNull()) return false;
    if (prefix) return current.toString().startsWith(value.toString());
    // Negative, zero or positive as the current value sorts before, with or after the operand.
    // Texts compare with letter case, false sorts before true, and the remaining types compare as
    // doubles.
    int order = 0;
    if (current.type() == rtl::VarType::String) order = current.toString().compare(value.toString());
    else if (current.type() == rtl::VarType::Bool) order = int(current.toBool()) - int(value.toBool());
    else order = current.toDouble() < value.toDouble() ? -1 : (current.toDouble() > value.toDouble() ? 1 : 0);
    switch (op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::Greater: return order > 0;
    case Op::LessEqual: return order <= 0;
    // Only GreaterEqual is left here, as the other operators have returned already.
    default: return order >= 0;
    }
}

namespace {

using Node = FilterExpression::Node;

// OR binds loosest, then AND, then NOT: "A = 1 OR B = 2 AND C = 3" is built as A = 1 OR (B = 2 AND
// C = 3).
class Parser {
public:
    Parser(const QString &text, const DataSet &dataSet) : m_lexer(text), m_dataSet(dataSet) {}

    std::unique_ptr<Node> parse()
    {
        auto node = parseOr();
        // Without this test, text after a complete expression would be ignored: "A = 1 B" must
        // raise near B.
        if (m_lexer.peek().kind != Token::End) syntaxError(m_lexer.peek().text);
        return node;
    }

private:
    std::unique_ptr<Node> join(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }
    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        while (m_lexer.takeWord("OR")) node = join(Op::Or, std::move(node), parseAnd());
        return node;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseNot();
        while (m_lexer.takeWord("AND")) node = join(Op::And, std::move(node), parseNot());
        return node;
    }
    std::unique_ptr<Node> parseNot()
    {
        // NOT takes only the next operand, so "NOT A = 1 AND B = 2" negates the first comparison
        // alone. Calling itself allows NOT to be repeated.
        if (m_lexer.takeWord("NOT")) return join(Op::Not, parseNot(), nullptr);
        if (m_lexer.takeSymbol("(")) {
            auto node = parseOr();
            if (!m_lexer.takeSymbol(")")) syntaxError(m_lexer.peek().text);
            return node;
        }
        return parseComparison();
    }
    std::unique_ptr<Node> parseComparison();

    Lexer m_lexer;
    const DataSet &m_dataSet;
};

std::unique_ptr<Node> Parser::parseComparison()
{
    const Token name = m_lexer.take();
    // An empty filter ends up here too, because its first token is End and not a name.
    if (name.kind != Token::Name) syntaxError(name.text);
    auto node = std::make_unique<Node>();
    node->field = m_dataSet.FieldByName(name.text);
    if (m_lexer.takeWord("IS")) {
        node->op = m_lexer.takeWord("NOT") ? Op::IsNotNull : Op::IsNull;
        if (!m_lexer.takeWord("NULL")) syntaxError(m_lexer.peek().text);
        return node;
    }
    static const struct { const char *symbol; Op op; } ops[] = {
        {"=", Op::Equal}, {"<>", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
        {"<", Op::Less}, {">", Op::Greater}};
    bool found = false;
    for (const auto &candidate : ops) {
        if (m_lexer.takeSymbol(candidate.symbol)) {
            node->op = candidate.op;
            found = true;
            break;
        }
    }
    if (!found) syntaxError(m_lexer.peek().text);
    const Token operand = m_lexer.take();
    if (operand.kind != Token::Text && operand.kind != Token::Number) syntaxError(operand.text);
    QString text = operand.text;
    // Only "=" with a quoted text gives "*" this meaning: = 'AB*' matches values starting with AB,
    // while <> 'AB*' compares with the star included. The prefix stays text, since it need not be
    // a complete value of the field's type.
    if (operand.kind == Token::Text && node->op == Op::Equal && text.endsWith(QLatin1Char('*'))) {
        text.chop(1);
        node->prefix = true;
        node->value = text;
    } else {
        // Converting once here lets eval compare values of one type for each record without
        // parsing again.
        node->value = node->field->convert(text);
    }
    return node;
}

} // namespace

FilterExpression::FilterExpression(const QString &text, const DataSet &dataSet)
    : m_root(Parser(text, dataSet).parse())
{
}

// Defined here because unique_ptr needs the complete Node to delete it, and the header only
// declares that type.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::matches() const
{
    // The root is never null, since the parser either returns a node or raises.
    return m_root->eval();
}

} // namespace db
