#pragma once
// The operators the dialog offers beside the example grid, in the combo box and the popup menu.
#include <QString>

namespace qbe {

struct Operator {
    const char *formula;
    const char *description;
    const char *code; // what goes into the example
};

inline constexpr Operator kOperators[] = {
    {"x=y", "Igual", "="},
    {"x<>y", "No Igual", "<>"},
    {"x >y", "Mayor que", ">"},
    {"x>= y", "Mayor o Igual que", ">= "},
    {"x< y", "Menor que", "< "},
    {"x<= y", "Menor o Igual que", "<= "},
    {"IS NULL", "Nulo", "IS NULL"},
    {"IS NOT NULL", "No Nulo", "IS NOT NULL"},
    {"x IN (a,b,c ... )", "Incluido en", "IN ( ) "},
    {"x between a and b", "Entre", "between    and"},
    {"x not between a and b", "No este entre", "not between   and"},
    {"x=y or x=z", "o", " or "},
    {"expr()", "Expresion", "EXPR( )"},
    {"x=y AND x=z", "y", " and "},
};

// The shown text: the formula, blanks that align the descriptions, the description.
inline QString OperatorText(const Operator &op)
{
    return QString::fromUtf8(op.formula).leftJustified(26) + QString::fromUtf8(op.description);
}

} // namespace qbe
