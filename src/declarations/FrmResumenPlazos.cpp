/*
 * A dialog that counts a company's declaration deadlines as of one day and offers the result on
 * screen, in print and as a spreadsheet. The constructor reads the declarations once, fills a
 * client dataset with the counts, then builds the grid and the report on that same dataset, so the
 * three outputs share their figures. Report and export take their columns from the dataset's field
 * list, so a field added to the summary reaches both without a change here.
 */
#include "FrmResumenPlazos.h"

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

// Used both to register the dataset with the report and inside the cells' expressions, which the
// report resolves by this name.
const QString kDataSet = QStringLiteral("CdsResumen");

// The top is left at 0, which suits the cells of the data band; header objects that sit lower get
// their rect.top set afterwards in buildReport().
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

// Widths go by position, not by field: 55 mm for the first, 28 for the second and third, 16.5 for
// each one after. The first five columns therefore start at 0, 55, 83, 111 and 127.5 mm, and every
// further field makes the row 16.5 mm longer.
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

TFrmResumenPlazos::TFrmResumenPlazos(data::SDCOMConnection &connection, int company, const QString &companyName, QDate day,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmResumenPlazos"));
    setWindowTitle(QStringLiteral("Resumen de plazos"));
    const QString heading = QStringLiteral("%1 - situación al %2").arg(companyName.trimmed(), day.toString(QStringLiteral("dd/MM/yyyy")));

    CdsResumen = new db::ClientDataSet(this);
    CdsResumen->setObjectName(kDataSet);
    // Has to run before the rest: the grid sizes its columns from these rows, and buildReport(),
    // called last, walks the dataset's fields.
    fillSummary(*CdsResumen, summarizeDeadlines(readDeclarationDeadlines(connection, company, day)));
    DtsResumen = new db::DataSource(this);
    DtsResumen->setDataSet(CdsResumen);

    LblEmpresa = new QLabel(heading, this);
    LblEmpresa->setObjectName(QStringLiteral("LblEmpresa"));
    QFont bold = LblEmpresa->font();
    bold.setBold(true);
    LblEmpresa->setFont(bold);
    DBGrdResumen = new QTableView(this);
    DBGrdResumen->setObjectName(QStringLiteral("DBGrdResumen"));
    DBGrdResumen->setModel(new db::DataSetModel(DtsResumen, DBGrdResumen));
    DBGrdResumen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrdResumen->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdResumen->verticalHeader()->hide();
    // Needs the model in place. The widths are measured this once, from the data already loaded.
    DBGrdResumen->resizeColumnsToContents();

    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnExportar = new QPushButton(QStringLiteral("&Exportar"), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    BtnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    BtnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    connect(BtnImprimir, &QPushButton::clicked, this, ui::guarded([this] { BtnImprimirClick(); }));
    connect(BtnExportar, &QPushButton::clicked, this, ui::guarded([this] { BtnExportarClick(); }));
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {BtnImprimir, BtnExportar, BtnCerrar}) buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblEmpresa);
    layout->addWidget(DBGrdResumen, 1);
    layout->addLayout(buttons);
    resize(1100, 420);
    buildReport(heading);
}

// Lays out a page header and a data band that repeats for the dataset's rows. One pass over the
// columns makes the title and the value cell with the same left and width, which keeps them
// aligned.
void TFrmResumenPlazos::buildReport(const QString &heading)
{
    frxResumen = new reports::Report(this);
    frxResumen->setObjectName(QStringLiteral("frxResumen"));
    // A reference into the report, so the settings below change its own design and need no
    // assignment back.
    Design &d = frxResumen->Design;
    d.page.paperWidthMm = LetterWidthMm;
    d.page.paperHeightMm = LetterHeightMm;
    d.page.orientation = Orientation::Landscape;
    d.dataSets = {kDataSet};
    ReportObject title = cell(QStringLiteral("MemTitulo"), 0, 200, 8, QStringLiteral("Resumen de plazos"), true);
    title.frame = FrameNone;
    title.font.pixelSize = 16;
    ReportObject company = cell(QStringLiteral("MemEmpresa"), 0, 200, 6, heading, true);
    company.frame = FrameNone;
    company.rect.top = mm(9);
    ReportObject page = cell(QStringLiteral("SysPagina"), 214, 45, 5, QStringLiteral("Página: [PAGE#]"), false);
    page.kind = ObjectKind::SystemText;
    page.frame = FrameNone;
    QList<ReportObject> header{title, company, page}, titles, line;
    double left = 0;
    for (const Column &c : columns(*CdsResumen)) {
        ReportObject t = cell(QStringLiteral("MemT") + c.field, left, c.widthMm, 10, c.title, true);
        t.hAlign = HAlign::Center;
        titles.append(t);
        ReportObject v = cell(QStringLiteral("Mem") + c.field, left, c.widthMm, 6,
                              QStringLiteral("[%1.\"%2\"]").arg(kDataSet, c.field), false);
        // The title was appended just above, so size() is the column number counted from 1:
        // columns 2 and 3 align left, the fourth and later ones right. The first keeps the
        // default.
        if (left > 0) v.hAlign = titles.size() > 3 ? HAlign::Right : HAlign::Left;
        line.append(v);
        left += c.widthMm;
    }
    // Titles run from 17 to 27 mm: below the company line, which ends at 9 + 6 = 15, and inside
    // the 28 mm band. They must be moved before they join the header, which takes copies.
    for (ReportObject &t : titles) t.rect.top = mm(17);
    header += titles;
    d.bands = {makeBand(BandKind::PageHeader, QStringLiteral("PageHeader1"), mm(28), header),
               makeBand(BandKind::MasterData, QStringLiteral("MasterData1"), mm(6), line, kDataSet)};
    frxResumen->setDataSet(kDataSet, CdsResumen);
}

void TFrmResumenPlazos::BtnImprimirClick() { frxResumen->ShowReport(); }

void TFrmResumenPlazos::BtnExportarClick()
{
    ui::FileRequest request;
    request.filter = QStringLiteral("Libro de Excel (*.xlsx)|*.xlsx");
    request.defaultExt = QStringLiteral("xlsx");
    request.fileName = QStringLiteral("Resumen de plazos.xlsx");
    // When the dialog gives no file, nothing is written. The request goes in by reference, and its
    // file name is read again for the export.
    if (!ui::Dialogs::instance().saveFile(request)) return;
    QStringList fields;
    for (const db::Field *field : CdsResumen->Fields()) fields.append(field->FieldName());
    framework::TScExcelExport::Exportar(*CdsResumen, fields, request.fileName);
}

} // namespace declarations
