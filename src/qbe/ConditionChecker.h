#pragma once
// The grammar an example condition must follow before it is sent to the server: comparisons,
// IN lists, BETWEEN, LIKE and IS NULL on the grid's columns and literals, combined with AND, OR,
// NOT and parentheses. Nothing else (no sub-select, no statement separator, no comment, no
// unknown column or function) gets through, so a condition can never change the statement.
#include <QList>
#include <QSet>
#include <QString>

namespace qbe {

struct Token {
    enum Kind { Column, Word, String, Number, Symbol };
    Kind kind;
    QString text;
};

using Tokens = QList<Token>;

inline Token ColumnToken(const QString &column) { return {Token::Column, column}; }
inline Token SymbolToken(const QString &symbol) { return {Token::Symbol, symbol}; }
inline Token WordToken(const QString &word) { return {Token::Word, word}; }

// Splits text a user typed; raises EQbeError on an unclosed quote or a character outside the
// language.
Tokens Tokenize(const QString &text);

// Raises EQbeError unless the tokens form one condition. Words must be keywords, allowed
// functions or names in `columns` (upper-cased). Answers whether one pair of parentheses encloses
// the whole condition.
bool CheckCondition(const Tokens &tokens, const QSet<QString> &columns);

// `text` (the engine's `head` followed by what the user `typed`, closed by ")" when there is a
// head) once it passes the grammar; wrapped in parentheses when the typed text left the outer
// pair, so that it stays one condition beside the others.
QString CheckedCondition(const QString &text, const Tokens &head, const QString &typed,
                         const QSet<QString> &columns);

} // namespace qbe
