/*
 * Shows the deadline summary in a dialog and offers the same rows as a printed report and a
 * spreadsheet. The constructor reads and counts everything once, into the client dataset that
 * grid, report and export share, so all three show the same figures. The dataset must be filled
 * before the grid sizes its columns and before the report is designed, because both depend on its
 * fields. Printing and exporting read nothing anew from the server.
 */
#include "DeadlineSummaryWindow.h"

#include "framework/ExcelExport.h"
#include "db/ClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "reports/Report.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace declarations {

namespace {

using namespace reports::engine;

// The report finds its data by this name: the design's dataset list, the line band, the cell
// expressions and the final setDataSet must all use the same one.
const QString kDataSet = QStringLiteral("Summary");

// Makes a framed text cell at the top of its band. Callers that want it lower, unframed or aligned
// otherwise change the returned object.
ReportObject cell(const QString &name, double leftMm, double widthMm, double heightMm, const QString &text, bool bold)
{
    ReportObject o;
    o.name = name;
    o.rect = {mm(leftMm), 0, mm(widthMm), mm(heightMm)};
    o.text = text;
    o.font = {QStringLiteral("Arial"), 11, bold};
    o.vAlign = VAlign::Center;
    o.frame = FrameAll;
    return o;
}

// The report's columns: the dataset's fields, left to right, in millimetres.
struct Column {
    QString field;
    QString title;
    double widthMm;
};

// Widths go by position: one column of 55 mm, two of 28 and the rest of 16.5. With the eight kinds
// and the total that is 55 + 56 + 9 x 16.5 = 259.5 mm, which fits the 279.4 mm of a landscape
// Letter page. A further kind would add 16.5 mm.
QList<Column> columns(const db::DataSet &summary)
{
    QList<Column> list;
    for (const db::Field *field : summary.Fields()) {
        const int index = int(list.size());
        list.append({field->FieldName(), field->DisplayLabel(), index == 0 ? 55.0 : index < 3 ? 28.0 : 16.5});
    }
    return list;
}

} // namespace

DeadlineSummaryWindow::DeadlineSummaryWindow(data::SDCOMConnection &connection, int company, const QString &companyName,
                                             QDate day, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DeadlineSummaryWindow"));
    setWindowTitle(QStringLiteral("Resumen de plazos"));
    const QString caption = QStringLiteral("%1 - situación al %2").arg(companyName.trimmed(), day.toString(QStringLiteral("dd/MM/yyyy")));

    rows = new db::ClientDataSet(this);
    rows->setObjectName(kDataSet);
    // The queries run here, inside the constructor, so the dialog appears only when the figures
    // are ready.
    fillSummary(*rows, summarizeDeadlines(readDeclarationDeadlines(connection, company, day)));
    rowsSource = new db::DataSource(this);
    rowsSource->setDataSet(rows);

    heading = new QLabel(caption, this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    // The view does not own its model; making the grid its parent ties their lifetimes.
    grid->setModel(new db::DataSetModel(rowsSource, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->resizeColumnsToContents();

    printButton = new QPushButton(QStringLiteral("&Imprimir"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    exportButton = new QPushButton(QStringLiteral("&Exportar"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(printButton, &QPushButton::clicked, this, ui::guarded([this] { print(); }));
    connect(exportButton, &QPushButton::clicked, this, ui::guarded([this] { exportToSpreadsheet(); }));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {printButton, exportButton, closeButton}) buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(1100, 420);
    // Comes after fillSummary, since the report's columns are taken from the fields of rows.
    buildReport(caption);
}

// Designs a landscape page with a header and one line per summary row. The header stacks the title
// (0 to 8 mm), the company (9 to 15) and the column headings (17 to 27), which is why its band is
// 28 mm high.
void DeadlineSummaryWindow::buildReport(const QString &caption)
{
    report = new reports::Report(this);
    report->setObjectName(QStringLiteral("report"));
    Design &d = report->Design;
    d.page.paperWidthMm = LetterWidthMm;
    d.page.paperHeightMm = LetterHeightMm;
    d.page.orientation = Orientation::Landscape;
    d.dataSets = {kDataSet};
    ReportObject title = cell(QStringLiteral("Title"), 0, 200, 8, QStringLiteral("Resumen de plazos"), true);
    title.frame = FrameNone;
    title.font.pixelSize = 16;
    ReportObject company = cell(QStringLiteral("Company"), 0, 200, 6, caption, true);
    company.frame = FrameNone;
    company.rect.top = mm(9);
    // Ends at 214 + 45 = 259 mm, in line with the right edge of the table.
    ReportObject page = cell(QStringLiteral("PageNumber"), 214, 45, 5, QStringLiteral("Página: [PAGE#]"), false);
    page.kind = ObjectKind::SystemText;
    page.frame = FrameNone;
    QList<ReportObject> header{title, company, page}, titles, line;
    double left = 0;
    // Heading and value of a column share left edge and width, so they stay aligned whatever the
    // widths are.
    for (const Column &c : columns(*rows)) {
        ReportObject t = cell(QStringLiteral("Heading") + c.field, left, c.widthMm, 10, c.title, true);
        t.hAlign = HAlign::Center;
        titles.append(t);
        // The value is an expression on the dataset: for the field TOTAL the text is
        // [Summary."TOTAL"].
        ReportObject v = cell(QStringLiteral("Count") + c.field, left, c.widthMm, 6,
                              QStringLiteral("[%1.\"%2\"]").arg(kDataSet, c.field), false);
        // titles already holds the current column, so a size above 3 means the fourth column
        // onwards: the counts go right, the texts left. The first column keeps the default.
        if (left > 0) v.hAlign = titles.size() > 3 ? HAlign::Right : HAlign::Left;
        line.append(v);
        left += c.widthMm;
    }
    // cell places everything at the top; the headings are moved below the title and company before
    // they join the header.
    for (ReportObject &t : titles) t.rect.top = mm(17);
    header += titles;
    d.bands = {makeBand(BandKind::PageHeader, QStringLiteral("PageHeader"), mm(28), header),
               makeBand(BandKind::MasterData, QStringLiteral("Lines"), mm(6), line, kDataSet)};
    report->setDataSet(kDataSet, rows);
}

void DeadlineSummaryWindow::print() { report->ShowReport(); }

// Exports all fields in dataset order. A cancelled dialog ends it with nothing written.
void DeadlineSummaryWindow::exportToSpreadsheet()
{
    ui::FileRequest request;
    request.filter = QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx");
    request.defaultExt = QStringLiteral("xlsx");
    // Only the proposed name; after the dialog the same member is read as the file to write.
    request.fileName = QStringLiteral("Resumen de plazos.xlsx");
    if (!ui::Dialogs::instance().saveFile(request)) return;
    QStringList fields;
    for (const db::Field *field : rows->Fields()) fields.append(field->FieldName());
    framework::TScExcelExport::Exportar(*rows, fields, request.fileName);
}

} // namespace declarations
