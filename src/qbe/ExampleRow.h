#pragma once
// One row of the example grid: a column of the queried dataset and the example typed for it.
#include <QList>
#include <QString>

namespace qbe {

struct TArCampos {
    QString lStNombCampo; // the column as written in SQL, possibly qualified
    QString lStDescCampo; // display label
    QString lStTipoCampo; // "S" string, "D" date, "M" memo, "I" anything else
    QString lStValoCampo; // the example
};

using ExampleRows = QList<TArCampos>;

} // namespace qbe
