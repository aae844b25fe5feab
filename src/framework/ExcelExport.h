#pragma once
// The spreadsheet writer of the column selection window: the chosen fields of a dataset, in
// their order, as an .xlsx workbook. The header row holds the display labels in bold and stays
// frozen under an autofilter; numbers, dates and texts keep their types.
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace framework {

class TScExcelExport {
public:
    // Writes the shown rows of dataSet (the cursor does not move); fields not found are skipped.
    // Raises rtl::Exception when the file cannot be written.
    static void Exportar(const db::DataSet &dataSet, const QStringList &campos, const QString &fileName);

    // The spreadsheet's number format for a field's display format (empty: the program's own).
    static QString NumberFormat(const QString &displayFormat, bool currency);
    // The spreadsheet's date format for the user's date format (dd/mm/yyyy), with or without time.
    static QString DateTimeFormat(const QString &dateFormat, bool withTime);
};

} // namespace framework
