// The spreadsheet export of every declaration against writing the same cells, with the same
// formats, straight with libxlsxwriter from values read beforehand, in the same run.
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "framework/ExcelExport.h"
#include "rtl/Format.h"
#include "support/BenchSupport.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The dataset is opened once and serves both sides. Its values are first copied into plain cells,
// and then the export and the direct writer are each timed over three rounds by bench::BestOf. The
// export reads from the dataset within its time, while the direct writer starts from the ready
// cells, so the ratio covers reading and converting as well as writing. Each round writes to the
// same file name as the one before.
constexpr int Declarations = 100000;
constexpr int Rounds = 3;

// One cell as the reference writes it: a number (dates are day numbers) or a text.
struct Cell {
    bool number = false;
    double value = 0;
    std::string text;
    // Zero-based sheet column. It has to be stored because empty values are left out, so a cell's
    // place in its row's vector can be lower than its column.
    int column = 0;
};

std::vector<std::vector<Cell>> readCells(const db::DataSet &dataSet, const QStringList &campos)
{
    std::vector<std::vector<Cell>> rows;
    for (int r = 0; r < dataSet.shownRowCount(); ++r) {
        // A row is added even if all its values turn out empty, so that later rows keep their
        // place in the sheet.
        std::vector<Cell> &row = rows.emplace_back();
        for (int c = 0; c < campos.size(); ++c) {
            const db::Field *field = dataSet.FieldByName(campos[c]);
            const rtl::Variant value = dataSet.shownValue(r, *field);
            if (value.isEmptyOrNull()) continue;
            // The field's type decides what is a date, ahead of the numeric test, and the value is
            // then stored as its day number: noon on day 45000 becomes 45000.5.
            const bool date = field->DataType() == db::ftDateTime || field->DataType() == db::ftDate;
            if (date || value.isNumeric())
                row.push_back({true, date ? value.toDateTime().days() : value.toDouble(), {}, c});
            else
                row.push_back({false, 0, value.toString().toStdString(), c});
        }
    }
    return rows;
}

int writeDirectly(const std::vector<std::vector<Cell>> &rows, const QStringList &campos, const QString &fileName)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(fileName).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy hh:mm:ss");
    for (int c = 0; c < campos.size(); ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), campos[c].toUtf8().constData(), bold);
    // Row 0 holds the titles, so the data begins at row 1.
    lxw_row_t r = 1;
    for (const std::vector<Cell> &row : rows) {
        for (const Cell &cell : row) {
            if (cell.number) worksheet_write_number(sheet, r, lxw_col_t(cell.column), cell.value, date);
            else worksheet_write_string(sheet, r, lxw_col_t(cell.column), cell.text.c_str(), nullptr);
        }
        ++r;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Both bounds are zero-based and inclusive. With the titles in row 0, 100000 data rows end at
    // row 100000, which is rows.size() itself, while the last column is one less than the count.
    worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows.size()), lxw_col_t(campos.size() - 1));
    // libxlsxwriter assembles and writes the file on close, so this call must be inside the timed
    // work. It also frees the workbook with its sheet and formats, which cannot be used
    // afterwards.
    workbook_close(workbook);
    return int(rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped()) {
        std::printf("skipped: no server\n");
        return 0;
    }
    const auto connected = testsupport::connectModule(server);
    data::SClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("QryNmVelso"));
    dataSet.setRemoteServer(connected.get());
    dataSet.setProviderName(QStringLiteral("DtsPNmVelso"));
    dataSet.setCommandText(QStringLiteral("SELECT * FROM NM_VELSO"));
    dataSet.Open();
    QStringList campos;
    // The names come from the open dataset, so both writers get the same columns in the same
    // order.
    for (const db::Field *field : dataSet.Fields()) campos << field->FieldName();

    // The folder and both spreadsheets are deleted when this object goes out of scope.
    QTemporaryDir folder;
    const QString ours = folder.filePath(QStringLiteral("export.xlsx"));
    const QString reference = folder.filePath(QStringLiteral("reference.xlsx"));
    // Done once before any timing, so that reading fields and converting texts to UTF-8 does not
    // count against the direct writer.
    const std::vector<std::vector<Cell>> cells = readCells(dataSet, campos);
    int exported = 0, written = 0;
    // The work answers its row count, which ends up in exported, so the printed line can show that
    // both sides handled the same number of rows.
    const double export_ = bench::BestOf(Rounds, [&] {
        framework::TScExcelExport::Exportar(dataSet, campos, ours);
        return dataSet.RecordCount();
    }, exported);
    const double direct = bench::BestOf(Rounds, [&] { return writeDirectly(cells, campos, reference); }, written);
    std::printf("rows: %d exported, %d written directly, %lld columns\n", exported, written, qlonglong(campos.size()));
    std::printf("spreadsheet: export %.1f ms, libxlsxwriter straight %.1f ms\n", export_, direct);
    std::printf("ratio export/direct: %.2f (goal <= 1.5)\n", export_ / direct);
    return 0;
}
