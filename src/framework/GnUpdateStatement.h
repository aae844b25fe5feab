#pragma once
// The column descriptions of a group update and the two texts built from the values the user
// gave: the pairs applied row by row, and the UPDATE statement run on the server.
#include <QList>
#include <QString>

namespace framework {

struct UpdateField {
    QString FieldName;
    QString DisplayLabel;
    QString Tipo; // "S" text, "N" number, "D" date and time, empty for any other type
    QString Valor;
};
using UpdateFields = QList<UpdateField>;

enum class UpdateOutput { Pairs, Statement };

// The message that refuses the values for this output, or an empty text when they are fine:
// the statement takes no value for a column without a type letter and only numbers for "N";
// the pairs are split at commas, so their values cannot hold one.
QString ValidateUpdateValues(const UpdateFields &campos, UpdateOutput salida);

// "A=1,B=x" for the columns with a value, in order; text values upper-cased when asked.
QString UpdatePairs(const UpdateFields &campos, bool upperCase);

// The UPDATE statement for the rows selected by `commandText`, with the audit stamps as the
// parameters PST_COD_USUA, PDT_ACT_HORA and PST_ACT_ESTA; empty when no column has a value.
QString UpdateStatement(const UpdateFields &campos, bool upperCase, const QString &commandText);

} // namespace framework
