#pragma once
// Amounts of money in Spanish words, as written on cheques and legal documents.
#include "rtl/Variant.h"

#include <QString>
#include <functional>

namespace db {
class ClientDataSet;
}

namespace reports {

// Currency names used by the words of an amount.
struct CurrencyNames {
    QString singular; // loaded, not used in the text
    QString plural;
    QString cents;
    QString terminal;
    QString centsFormat; // "$U": cents in words; else the first "U" stands for the cents in digits
};

// A row of the company's currency columns: the value of a column (Null keeps its default);
// raises for a column the row does not have.
using CurrencyRow = std::function<rtl::Variant(const QString &column)>;
// Runs a statement on a dataset and gives the reader of its first row.
using CurrencySource = std::function<CurrencyRow(const QString &statement)>;

// The source that reads the names with a dataset: it is closed, given the statement and opened.
// Without a dataset it raises "DataSet No Asignado"; a missing column raises "Campo No Asignado".
CurrencySource DataSetCurrencySource(db::ClientDataSet *dataSet);

// The names last loaded (process-wide; empty before the first successful load).
CurrencyNames &LoadedCurrencyNames();
// Selects the textos.ini section "MONTO<n>" ("MONTO" for 1). Starts at 0.
int &CurrencySelector();

// Loads the names of company companyCode from the source, or, when there is none or it fails,
// from textos.ini; without that file the names keep their values.
void CargarMoneda(int companyCode, const CurrencySource &source = {});

// Words of an integer 1 <= n < 10^15 (empty for 0); every word is followed by a blank.
QString NumeroEnLetras(qint64 n);

// The amount in words, e.g. 1000000 -> "UN MILLON DE PESOS  MCTE *****". Amounts whose integer
// part is 10^15 or more raise rtl::Exception.
QString MontoEscrito(double amount);

} // namespace reports
