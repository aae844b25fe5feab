/*
 * Writes the shown rows of a dataset to a workbook through libxlsxwriter. Exportar first settles a
 * Column for each field it finds, with its cell kind, format and starting width, then writes the
 * header and the rows while widening the columns. Widths, frozen header and autofilter follow once
 * the data is known. The library produces the file only when the workbook is closed, so that last
 * call is where most write errors appear.
 */
#include "ExcelExport.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QFile>
#include <QStringEncoder>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace framework {

namespace {

constexpr int kMaxWidth = 60;
constexpr int kMaxText = 32767;  // the longest text a spreadsheet cell holds
constexpr double kFirstTrueDay = 61; // 01/03/1900: before it spreadsheets count one day more

enum class CellKind { Text, Number, Date, Boolean };

CellKind kindOf(const db::Field &field)
{
    switch (field.DataType()) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftLargeint:
    case db::ftFloat:
    case db::ftCurrency:
        return CellKind::Number;
    case db::ftDate:
    case db::ftDateTime:
        return CellKind::Date;
    case db::ftBoolean:
        return CellKind::Boolean;
    default:
        return CellKind::Text;
    }
}

struct Column {
    const db::Field *field;
    CellKind kind;
    lxw_format *format;
    int width;
};

// Covers the paths left by an exception: workbook_close also frees the workbook. Its result is
// dropped here because another error is already on its way.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

[[noreturn]] void fail(const QString &fileName, lxw_error error)
{
    throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1: %2")
                               .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

lxw_format *numberFormat(lxw_workbook *workbook, const QString &pattern)
{
    lxw_format *format = workbook_add_format(workbook);
    if (!pattern.isEmpty()) format_set_num_format(format, pattern.toUtf8().constData());
    return format;
}

lxw_format *cellFormat(lxw_workbook *workbook, const db::Field &field, CellKind kind)
{
    const QString &dateFormat = rtl::FormatSettings::global().ShortDateFormat;
    switch (kind) {
    case CellKind::Number:
        return numberFormat(workbook, TScExcelExport::NumberFormat(field.DisplayFormat(), field.Currency()));
    case CellKind::Date:
        return numberFormat(workbook, TScExcelExport::DateTimeFormat(dateFormat, field.DataType() == db::ftDateTime));
    default:
        // Texts and booleans are written without a format of their own.
        return nullptr;
    }
}

// Digits of the whole part, with the sign.
int digits(double value)
{
    // Minus 1234.5 starts at 2 for the sign and first digit, then three divisions by ten bring it
    // to 5. The limit of 20 also ends the loop for an infinite value, which division never makes
    // smaller.
    int count = value < 0 ? 2 : 1;
    for (double rest = std::fabs(value); rest >= 10 && count < 20; rest /= 10) ++count;
    return count;
}

// Characters the cell needs, near enough to fit the column.
int widthOf(const rtl::Variant &value, const Column &column)
{
    switch (column.kind) {
    case CellKind::Number:
        // Doubles get five extra characters for separators and decimals, other numbers two: 1234.5
        // gives 4 + 5 = 9.
        return digits(value.toDouble()) + (value.type() == rtl::VarType::Double ? 5 : 2);
    case CellKind::Date:
        // The lengths of dd/mm/yyyy hh:mm:ss and dd/mm/yyyy.
        return column.field->DataType() == db::ftDateTime ? 19 : 10;
    case CellKind::Boolean:
        return 5;
    case CellKind::Text:
        return int(value.toString().size());
    }
    return 0;
}

// Texts go to the writer through one buffer, without an allocation per cell.
class Utf8 {
public:
    // The returned pointer is good only until the next call, which reuses the buffer.
    const char *operator()(QStringView text)
    {
        // requiredSpace is an upper bound for the encoded text; the extra byte is for the closing
        // zero.
        m_buffer.resize(m_encoder.requiredSpace(text.size()) + 1);
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        *end = '\0';
        return m_buffer.constData();
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_buffer;
};

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const rtl::Variant &value, const Column &column, Utf8 &utf8)
{
    switch (column.kind) {
    case CellKind::Number:
        worksheet_write_number(sheet, row, col, value.toDouble(), column.format);
        return;
    case CellKind::Date: {
        const double days = value.toDateTime().days();
        // Day 60 is 28/02/1900 here but 29/02/1900 in a spreadsheet, so days below 61 go out as
        // the field's display text. Zero and negative days leave the cell blank.
        if (days >= kFirstTrueDay) worksheet_write_number(sheet, row, col, days, column.format);
        else if (days > 0) worksheet_write_string(sheet, row, col, column.field->textOf(value, true).toUtf8().constData(), nullptr);
        return;
    }
    case CellKind::Boolean:
        worksheet_write_boolean(sheet, row, col, value.toBool(), nullptr);
        return;
    case CellKind::Text: {
        const QString text = value.toString();
        // The text is cut at 32767 UTF-16 units, since the library refuses longer strings and the
        // cell would stay empty.
        if (!text.isEmpty()) worksheet_write_string(sheet, row, col, utf8(QStringView(text).left(kMaxText)), nullptr);
        return;
    }
    }
}

} // namespace

QString TScExcelExport::NumberFormat(const QString &displayFormat, bool currency)
{
    // The field's own display format wins over the currency default. An empty result makes
    // numberFormat leave the format at the spreadsheet's general one.
    if (!displayFormat.isEmpty()) return displayFormat;
    return currency ? QStringLiteral("#,##0.00") : QString();
}

QString TScExcelExport::DateTimeFormat(const QString &dateFormat, bool withTime)
{
    // The platform writes minutes as "n"; the spreadsheet reads "m" after an hour as minutes.
    QString format = dateFormat.toLower().replace(QLatin1Char('n'), QLatin1Char('m'));
    return withTime ? format + QStringLiteral(" hh:mm:ss") : format;
}

void TScExcelExport::Exportar(const db::DataSet &dataSet, const QStringList &campos, const QString &fileName)
{
    QFile::remove(fileName);
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(QFile::encodeName(fileName).constData()));
    if (!workbook) throw rtl::EInOutError(QStringLiteral("No se pudo crear el archivo %1").arg(fileName));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
    lxw_format *header = workbook_add_format(workbook.get());
    format_set_bold(header);

    std::vector<Column> columns;
    // Columns are packed: for A, X, B with X not found, A takes column 0 and B column 1. The order
    // of campos is kept.
    for (const QString &name : campos)
        if (const db::Field *field = dataSet.FindField(name)) {
            const CellKind kind = kindOf(*field);
            // The width starts from the label plus two characters, so the header counts even when
            // there are no rows.
            columns.push_back({field, kind, cellFormat(workbook.get(), *field, kind), int(field->DisplayLabel().size()) + 2});
        }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].field->DisplayLabel().toUtf8().constData(), header);

    Utf8 utf8;
    const int rows = dataSet.shownRowCount();
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            Column &column = columns[c];
            const rtl::Variant value = dataSet.shownValue(r, *column.field);
            // Empty values write no cell and do not affect the width.
            if (value.isEmptyOrNull()) continue;
            // Row 0 holds the header, so shown row r lands on sheet row r + 1.
            writeCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), value, column, utf8);
            column.width = std::max(column.width, widthOf(value, column));
        }

    // Widths grow freely during the writing and are capped only here: a text of 200 characters
    // gives a column of 60.
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(columns[c].width, kMaxWidth), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    // Without columns, size() - 1 would wrap round to a huge number.
    if (!columns.empty()) worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows), lxw_col_t(columns.size() - 1));
    // release() comes first so that the closer does not close and free the same workbook a second
    // time.
    if (const lxw_error error = workbook_close(workbook.release()); error != LXW_NO_ERROR) fail(fileName, error);
}

} // namespace framework
