#pragma once
// The example language: turns the filled rows of the example grid and the order list into the
// text appended to the base statement (" where ..." or " and ...", then " order by ...").
//
// What a user writes beside a column:
//   text columns   GARC%            a LIKE pattern ("%" any text, "_" one character), any case
//                  = 'X', <> 'X', IN ('A','B')      compared as written
//                  IS NULL, IS NOT NULL
//   other columns  5                equality; a date 31/12/2020 is compared as quoted text
//                  > 5, >= '01/01/2020', between 1 and 9, not in (1, 2), IS NULL
//   any column     expr(COD_EMPL=1 OR NOM_EMPL='A')   a free condition on the grid's columns
// Conditions may name other columns of the grid and join with AND, OR, NOT and parentheses;
// UPPER, LOWER, TRIM, LTRIM and RTRIM may be applied. Anything else is refused with a message
// that names the row, so no example can add to or change the statement around it.
#include "ExampleRow.h"

#include <QChar>
#include <QStringList>

namespace qbe {

struct ExampleContext {
    bool whereFlag = false;           // the first condition begins with WHERE
    QString tabla;                    // table name or alias that qualifies bare columns
    QString dateTemplate;             // what empty date rows show
    QChar dateSeparator = QLatin1Char('/');
    QStringList order;                // items "COLUMN - ASC" / "COLUMN - DESC"
};

// The text that qualifies bare column names: empty, the table text itself when it holds a
// point, else the table text and a point.
QString ColumnPrefix(const QString &tabla);

// The text holds a date pattern (the separator next to a Y, M or D), as left by a template.
bool LooksLikeDateTemplate(const QString &text, QChar separator);

// Raises EQbeError, naming the row's label, for an example outside the language.
QString AsignarSQL(const ExampleRows &rows, const ExampleContext &context);

} // namespace qbe
