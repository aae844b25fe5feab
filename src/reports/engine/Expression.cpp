/*
 * Turns the text of a report object into an Expression. Expression::parse cuts the text at square
 * brackets, keeps what lies outside them as Literal nodes and hands the inside of each pair to a
 * Reader, which builds one ExpressionNode tree by recursive descent. The Reader's methods share
 * one cursor, m_at, and leave it just past what they consumed, so the next one can decide by the
 * following character. Nothing is evaluated here: names of variables, functions and bands are
 * stored as written. Malformed text ends in rtl::Exception, worded by expressionError.
 */
#include "Expression.h"

#include "rtl/Exception.h"

#include <QRegularExpression>

namespace reports::engine {

namespace {

// Reads one expression (the text between brackets) by recursive descent: a field
// Ds."FIELD", a system word, an aggregate, a function call, a number, a quoted text or a
// variable name.
class Reader {
public:
    // The three strings are held by reference and must outlive the Reader; parse meets this by
    // using it as a temporary within one statement.
    Reader(const QString &text, const QString &objectName, const QString &objectText)
        : m_text(text), m_object(objectName), m_objectText(objectText)
    {
    }

    // A bracket holds exactly one term. After it only blanks may remain, so [A B] is refused
    // because B is left over.
    ExpressionNode read()
    {
        ExpressionNode node = term();
        skipBlanks();
        if (m_at != m_text.size()) fail(QStringLiteral("texto sobrante"));
        return node;
    }

private:
    ExpressionNode term()
    {
        skipBlanks();
        // Angle brackets only group: <Ds."F"> gives the same node as Ds."F".
        if (peek() == QLatin1Char('<')) {
            ++m_at;
            ExpressionNode inner = term();
            expect(QLatin1Char('>'));
            return inner;
        }
        if (peek() == QLatin1Char('\'')) return quoted();
        // Tested before name(), which would also take digits, so a word cannot start with one. A
        // minus is only a sign: 3-1 reads 3 and then fails as left-over text.
        if (peek().isDigit() || peek() == QLatin1Char('-')) return number();
        const QString word = name();
        if (word.isEmpty()) fail(QStringLiteral("se esperaba un nombre"));
        skipBlanks();
        // The character after the word decides what it is: a dot makes it a data set, a
        // parenthesis a function, anything else a system word or a variable.
        if (peek() == QLatin1Char('.')) return field(word);
        if (peek() == QLatin1Char('(')) return call(word);
        return named(word);
    }

    ExpressionNode named(const QString &word)
    {
        // DATE and TIME carry no #, so they hide any report variable of the same name, in whatever
        // case it is written.
        static const QList<std::pair<QString, ExpressionNode::Kind>> system{
            {QStringLiteral("PAGE#"), ExpressionNode::PageNumber}, {QStringLiteral("TOTALPAGES#"), ExpressionNode::TotalPages},
            {QStringLiteral("LINE#"), ExpressionNode::Line}, {QStringLiteral("DATE"), ExpressionNode::Date},
            {QStringLiteral("TIME"), ExpressionNode::Time}};
        ExpressionNode node;
        for (const auto &[systemName, kind] : system)
            if (word.compare(systemName, Qt::CaseInsensitive) == 0) {
                node.kind = kind;
                return node;
            }
        // A word ending in # can only be a system word, so PAGES# fails here instead of being
        // taken for a variable.
        if (word.endsWith(QLatin1Char('#'))) fail(QStringLiteral("palabra desconocida"));
        node.kind = ExpressionNode::Variable;
        node.text = word;
        return node;
    }

    ExpressionNode field(const QString &dataSet)
    {
        ++m_at;  // '.'
        expect(QLatin1Char('"'));
        // The name runs to the next double quote and there is no escape, so it may hold blanks and
        // dots but not a quote.
        const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_at);
        if (end < 0) fail(QStringLiteral("falta la comilla de cierre"));
        ExpressionNode node;
        node.kind = ExpressionNode::Field;
        node.dataSet = dataSet;
        node.field = m_text.mid(m_at, end - m_at);
        if (node.field.isEmpty()) fail(QStringLiteral("campo vacío"));
        m_at = end + 1;
        return node;
    }

    ExpressionNode call(const QString &function)
    {
        ++m_at;  // '('
        std::vector<ExpressionNode> arguments;
        skipBlanks();
        if (peek() != QLatin1Char(')')) {
            // A comma always calls for another term, so F(A,) fails inside term() for lack of a
            // name. F() skips the loop and has no arguments.
            for (;;) {
                arguments.push_back(term());
                skipBlanks();
                if (peek() != QLatin1Char(',')) break;
                ++m_at;
            }
        }
        expect(QLatin1Char(')'));
        // The two aggregates get node kinds of their own, because their band argument is a name
        // and not a value to evaluate.
        if (function.compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) return count(arguments);
        if (function.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0) return sum(arguments);
        ExpressionNode node;
        node.kind = ExpressionNode::Call;
        node.text = function;
        node.arguments = std::move(arguments);
        return node;
    }

    // COUNT(Band) and COUNT(Band, 0): the lines the band has printed.
    ExpressionNode count(std::vector<ExpressionNode> &arguments)
    {
        // A bare word reads as a Variable node, which is how the band name arrives. The second
        // argument is accepted and dropped.
        if (arguments.empty() || arguments.size() > 2 || arguments[0].kind != ExpressionNode::Variable)
            fail(QStringLiteral("COUNT necesita el nombre de una banda"));
        ExpressionNode node;
        node.kind = ExpressionNode::Count;
        node.text = arguments[0].text;
        return node;
    }

    // SUM(<Ds."FIELD">, Band): the field's total over the band's lines.
    ExpressionNode sum(std::vector<ExpressionNode> &arguments)
    {
        if (arguments.size() < 2 || arguments.size() > 3 || arguments[0].kind != ExpressionNode::Field
            || arguments[1].kind != ExpressionNode::Variable)
            fail(QStringLiteral("SUM necesita un campo y una banda"));
        // Starting from the field's node brings dataSet and field along; only the kind and the
        // band change. A third argument is ignored.
        ExpressionNode node = arguments[0];
        node.kind = ExpressionNode::Sum;
        node.text = arguments[1].text;
        return node;
    }

    ExpressionNode quoted()
    {
        ++m_at;
        QString value;
        // A doubled quote stands for one: in 'it''s' the first quote of the pair sees the second,
        // steps over it and is appended, which gives it's. A quote followed by anything else ends
        // the text.
        for (;;) {
            if (m_at >= m_text.size()) fail(QStringLiteral("falta la comilla de cierre"));
            const QChar c = m_text[m_at++];
            if (c == QLatin1Char('\'')) {
                if (peek() != QLatin1Char('\'')) break;
                ++m_at;
            }
            value += c;
        }
        ExpressionNode node;
        node.text = value;
        return node;
    }

    ExpressionNode number()
    {
        static const QRegularExpression pattern(QStringLiteral("-?\\d+(\\.\\d+)?"));
        // Anchored at the cursor, since a plain match would skip ahead to a later number. A lone
        // minus does not match, and 5. reads 5 and leaves the dot behind.
        const auto match = pattern.match(m_text, m_at, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) fail(QStringLiteral("número inválido"));
        m_at += match.capturedLength();
        ExpressionNode node;
        node.kind = ExpressionNode::Number;
        node.number = match.captured().toDouble();
        return node;
    }

    QString name()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && (m_text[m_at].isLetterOrNumber() || m_text[m_at] == QLatin1Char('_'))) ++m_at;
        // One # may close the word, but only after another character. An empty result means that
        // no name starts here, which term() reports.
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('#') && m_at > start) ++m_at;
        return m_text.mid(start, m_at - start);
    }

    // Past the end this gives a null QChar, which equals none of the characters tested, so callers
    // need no bounds check.
    QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace()) ++m_at;
    }
    void expect(QChar c)
    {
        skipBlanks();
        if (peek() != c) fail(QStringLiteral("se esperaba %1").arg(c));
        ++m_at;
    }
    [[noreturn]] void fail(const QString &reason) const
    {
        throw rtl::Exception(expressionError(m_object, m_objectText, reason));
    }

    const QString &m_text;
    const QString &m_object;
    const QString &m_objectText;
    qsizetype m_at = 0;
};

// Searches depth first through the arguments too, so TOTALPAGES# is found inside F(TOTALPAGES#).
bool nodeUses(const ExpressionNode &node, ExpressionNode::Kind kind)
{
    if (node.kind == kind) return true;
    for (const ExpressionNode &argument : node.arguments)
        if (nodeUses(argument, kind)) return true;
    return false;
}

} // namespace

QString expressionError(const QString &objectName, const QString &expression, const QString &reason)
{
    // All three values go into one arg call, so a %1 inside the object's own text is not taken for
    // a placeholder.
    return QStringLiteral("Error en el objeto %1, texto \"%2\": %3.").arg(objectName, expression, reason);
}

// "Page [PAGE#] of 3" becomes the Literal "Page ", a PageNumber and the Literal " of 3". Empty
// text gives no parts and stays constant.
Expression Expression::parse(const QString &text, const QString &objectName)
{
    Expression result;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        const qsizetype literalEnd = open < 0 ? text.size() : open;
        // Empty stretches add no part: [A][B] gives two nodes with nothing between them.
        if (literalEnd > at) {
            ExpressionNode literal;
            literal.text = text.mid(at, literalEnd - at);
            result.m_parts.push_back(std::move(literal));
        }
        if (open < 0) break;
        // The first closing bracket ends the expression, even within a quoted text or a field
        // name, so neither can contain one.
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            throw rtl::Exception(expressionError(objectName, text, QStringLiteral("falta el corchete de cierre")));
        const QString inner = text.mid(open + 1, close - open - 1);
        result.m_parts.push_back(Reader(inner, objectName, text).read());
        result.m_constant = false;
        at = close + 1;
    }
    return result;
}

bool Expression::uses(ExpressionNode::Kind kind) const
{
    for (const ExpressionNode &part : m_parts)
        if (nodeUses(part, kind)) return true;
    return false;
}

} // namespace reports::engine
