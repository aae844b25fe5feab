#pragma once
// The column descriptions of a group update and the two texts built from the values the user
// gave: the pairs applied row by row, and the UPDATE statement run on the server.
#include <QList>
#include <QString>

namespace framework {

struct TGnCampoUpdate {
    QString FieldName;
    QString DisplayLabel;
    QString Tipo; // "S" text, "N" number, "D" date and time, empty for any other type
    QString Valor;
};
using TGnListaCampos = QList<TGnCampoUpdate>;

enum class TGnSalida { Pares, Sentencia };

// The message that refuses the values for this output, or an empty text when they are fine:
// the statement takes no value for a column without a type letter and only numbers for "N";
// the pairs are split at commas, so their values cannot hold one.
QString GnValidarValores(const TGnListaCampos &campos, TGnSalida salida);

// "A=1,B=x" for the columns with a value, in order; text values upper-cased when asked.
QString GnGenerarPares(const TGnListaCampos &campos, bool upperCase);

// The UPDATE statement for the rows selected by `commandText`, with the audit stamps as the
// parameters PST_COD_USUA, PDT_ACT_HORA and PST_ACT_ESTA; empty when no column has a value.
QString GnGenerarUpdate(const TGnListaCampos &campos, bool upperCase, const QString &commandText);

} // namespace framework
