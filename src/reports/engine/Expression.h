#pragma once
// The text of a report object with its [expressions], read once into literal pieces and
// expression trees. Reading raises rtl::Exception naming the object and the text.
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace reports::engine {

struct ExpressionNode {
    enum Kind { Literal, Number, Field, Variable, PageNumber, TotalPages, Date, Time, Line, Count, Sum, Call };
    Kind kind = Literal;
    QString text;       // literal text, variable or function name, band of an aggregate
    double number = 0;
    QString dataSet;    // Field and Sum
    QString field;
    std::vector<ExpressionNode> arguments;  // Call
};

class Expression {
public:
    // Reads text; objectName goes into the error of a malformed expression.
    static Expression parse(const QString &text, const QString &objectName);

    // Literal pieces and [expressions] in the order of the text.
    const std::vector<ExpressionNode> &parts() const { return m_parts; }
    bool isConstant() const { return m_constant; }
    bool uses(ExpressionNode::Kind kind) const;

private:
    std::vector<ExpressionNode> m_parts;
    bool m_constant = true;
};

// The error of an expression that cannot be read or evaluated.
QString expressionError(const QString &objectName, const QString &expression, const QString &reason);

} // namespace reports::engine
