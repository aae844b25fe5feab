#pragma once
// The cube as a dataset: the grid of the chart window shows it and the spreadsheet export writes
// it, so both show the same table. One row per row value and a "Total" row; a first column with
// the row values, one column per column value and, with a column field, a "Total" column.
#include "Pivot.h"

namespace db {
class ClientDataSet;
}

namespace chartlib {

// Closes dataSet and opens it again on the pivot's table.
void FillPivotDataSet(db::ClientDataSet &dataSet, const Pivot &pivot);

// Writes the pivot's table to an .xlsx workbook; raises rtl::Exception when it cannot.
void ExportPivotSpreadsheet(const Pivot &pivot, const QString &fileName);

} // namespace chartlib
