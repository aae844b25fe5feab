#pragma once
// The statements of the group operations, built from the main query's SQL, and the table
// the general log row names.
#include <QString>
#include <QStringList>

namespace db {
class Params;
}

namespace framework {

// Raises "La consulta principal debe ser de una única tabla." unless the query reads one table,
// and refuses a query without WHERE, whose statement would reach every row of the table.
void RequireSingleTable(const QString &sql);

// " DELETE " and "<table> <condition>" for the rows the main query selects: the condition
// loses the table's alias (unless it holds a sub-select) and any ORDER BY; keywords and columns
// are upper case, literals stay as written.
QStringList GroupDeleteStatement(const QString &sql);

// The statement with every parameter of the main query written as the literal of its value,
// since the server binds only the audit stamps (:PST_COD_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA).
QString InlineParameters(const QString &statement, const db::Params &params);

// The table of a group statement: "D" the text before WHERE, "E" the text before SET, without
// the words DELETE, UPDATE and FROM.
QString GeneralLogTable(const QString &tipo, const QString &statement);

} // namespace framework
