#pragma once
// Numbers of the definitions a program saves (reports, merges): the free one a new definition is
// offered, and the one it is saved under.
#include <QList>

namespace db {
class DataSet;
}

namespace reports {

// The first number from the count of saved ones plus one that none of them has.
int PrimerNumeroLibre(const QList<int> &saved);

// Opens maximumQuery (one column MAXIMO) and answers its value plus one, or 1 when it is null.
int SiguienteNumero(db::DataSet &maximumQuery);

} // namespace reports
