/*
 * Picks definition numbers, either by searching a list or by asking a query for the highest.
 */
#include "SavedNumbers.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace reports {

int PrimerNumeroLibre(const QList<int> &saved)
{
    // For {1, 4, 5} the search starts at 4, finds 4 and 5 taken, and gives 6.
    int number = int(saved.size()) + 1;
    while (saved.contains(number))
        ++number;
    return number;
}

int SiguienteNumero(db::DataSet &maximumQuery)
{
    maximumQuery.Close();
    maximumQuery.Open();
    const rtl::Variant maximum = maximumQuery.FieldByName(QStringLiteral("MAXIMO"))->Value();
    maximumQuery.Close();
    return maximum.isNull() ? 1 : int(maximum.toInt()) + 1;
}

} // namespace reports
