/*
 * Lays a pivot out as a table: the row text, one number per pivot column and, with a column field,
 * the row's total. FillPivotDataSet defines the fields, creates the dataset, gives the fields
 * their labels and formats, and then appends the records by position. ExportPivotSpreadsheet fills
 * a table of its own the same way and hands it to the exporter with the field names in order.
 */
#include "PivotDataSet.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "framework/ExcelExport.h"

namespace chartlib {

namespace {

const QString RowColumn = QStringLiteral("FILA");
const QString TotalColumn = QStringLiteral("TOTAL");
const QString TotalText = QStringLiteral("Total");

// Names come from the position, since a column's value can be any text; the value itself becomes
// the display label. Column 0 is COL1.
QString columnName(int column) { return QStringLiteral("COL%1").arg(column + 1); }

// An empty cell becomes null, which keeps it distinct from a figure of 0.
rtl::Variant cell(std::optional<double> value) { return value ? rtl::Variant(*value) : rtl::Variant::null(); }

} // namespace

void FillPivotDataSet(db::ClientDataSet &dataSet, const Pivot &pivot)
{
    dataSet.Close();
    dataSet.FieldDefs().Clear();
    dataSet.FieldDefs().Add(RowColumn, db::ftString, 255);
    const int columns = int(pivot.columns().size());
    for (int c = 0; c < columns; ++c) dataSet.FieldDefs().Add(columnName(c), db::ftFloat);
    // Without a column field the single column already equals the row total.
    if (pivot.hasColumnField()) dataSet.FieldDefs().Add(TotalColumn, db::ftFloat);
    dataSet.CreateDataSet();

    dataSet.FieldByName(RowColumn)->setDisplayLabel(pivot.rowCaption());
    const QString format = pivot.settings().aggregate == Aggregate::Count ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00");
    for (int c = 0; c < dataSet.FieldCount(); ++c)
        if (dataSet.Fields()[c]->FieldName() != RowColumn) dataSet.Fields()[c]->setDisplayFormat(format);
    for (int c = 0; c < columns; ++c) dataSet.FieldByName(columnName(c))->setDisplayLabel(pivot.columns()[c]);
    if (pivot.hasColumnField()) dataSet.FieldByName(TotalColumn)->setDisplayLabel(TotalText);

    for (int r = 0; r < pivot.rows().size(); ++r) {
        // The values must follow the order of the field definitions: two columns with a column
        // field take four values, for FILA, COL1, COL2 and TOTAL.
        QList<rtl::Variant> values{pivot.rows()[r]};
        for (int c = 0; c < columns; ++c) values.append(cell(pivot.value(r, c)));
        if (pivot.hasColumnField()) values.append(cell(pivot.rowTotal(r)));
        dataSet.AppendRecord(values);
    }
    QList<rtl::Variant> totals{TotalText};
    for (int c = 0; c < columns; ++c) totals.append(cell(pivot.columnTotal(c)));
    if (pivot.hasColumnField()) totals.append(cell(pivot.grandTotal()));
    dataSet.AppendRecord(totals);
    // Appending leaves the cursor on the total row, so it is taken back to the top.
    dataSet.First();
}

void ExportPivotSpreadsheet(const Pivot &pivot, const QString &fileName)
{
    db::ClientDataSet table;
    FillPivotDataSet(table, pivot);
    QStringList names;
    for (const db::Field *field : table.Fields()) names.append(field->FieldName());
    framework::TScExcelExport::Exportar(table, names, fileName);
}

} // namespace chartlib
