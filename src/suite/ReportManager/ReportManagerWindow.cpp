/*
 * Lists the saved reports in a tree, grouped by program, and runs the selected one for preview,
 * printing or PDF. Each report item carries its index in m_reports, and CurrentReport turns the
 * selection back into the report. The selection also decides whether the three run buttons are
 * enabled, and that is what lets prepare take a current report for granted. Each action prepares
 * the report anew; no result is kept between them.
 */
#include "ReportManagerWindow.h"

#include "ReportRun.h"
#include "reports/PreviewWindow.h"
#include "reports/engine/PainterRenderer.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reportmanager {

namespace {

// Index into m_reports, stored on report items only; program headings do not carry it.
constexpr int ReportIndexRole = Qt::UserRole;

const QString OwnData = QStringLiteral("Con sus propias consultas");
const QString WindowData = QStringLiteral("Necesita los datos de su ventana");

QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Text of the "Datos" column. The reading error comes first, because it says more than where the
// data would come from.
QString stateText(const SavedReport &report)
{
    if (!report.unreadable.isEmpty()) return report.unreadable;
    return report.runsOnItsOwn() ? OwnData : WindowData;
}

} // namespace

// The session is read while the members are initialised, as fill needs its user for the list of
// reports.
ReportManagerWindow::ReportManagerWindow(data::SDCOMConnection &connection, QWidget *owner)
    : QDialog(owner), m_connection(connection), m_session(ReadReportSession(connection))
{
    setObjectName(QStringLiteral("FrmGenerarReportes"));
    setWindowTitle(QStringLiteral("Generar Reportes"));
    resize(620, 440);
    TrvReportes = new QTreeWidget(this);
    TrvReportes->setObjectName(QStringLiteral("TrvReportes"));
    TrvReportes->setHeaderLabels({QStringLiteral("Reporte"), QStringLiteral("Datos")});
    TrvReportes->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A last section that stretches would override its own resize mode. Switched off, the second
    // column fits its contents and the first takes the rest.
    TrvReportes->header()->setStretchLastSection(false);
    TrvReportes->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    LblEstado = new QLabel(this);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    LblEstado->setWordWrap(true);
    BtnPreview = button(this, "BtnPreview", QStringLiteral("&Vista Previa"));
    BtnImprimir = button(this, "BtnImprimir", QStringLiteral("&Imprimir"));
    BtnPdf = button(this, "BtnPdf", QStringLiteral("Exportar a &PDF"));
    BtnCerrar = button(this, "BtnCerrar", QStringLiteral("&Cerrar"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPreview);
    buttons->addWidget(BtnImprimir);
    buttons->addWidget(BtnPdf);
    buttons->addStretch();
    buttons->addWidget(BtnCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Reportes dinámicos de los programas que puede abrir:"), this));
    layout->addWidget(TrvReportes, 1);
    layout->addWidget(LblEstado);
    layout->addLayout(buttons);

    connect(TrvReportes, &QTreeWidget::currentItemChanged, this, ui::guarded([this] { currentChanged(); }));
    connect(TrvReportes, &QTreeWidget::itemDoubleClicked, this, ui::guarded([this] {
                // Double clicks also arrive for program headings and for reports that need their
                // window; the button's state already rules both out.
                if (BtnPreview->isEnabled()) preview();
            }));
    connect(BtnPreview, &QPushButton::clicked, this, ui::guarded([this] { preview(); }));
    connect(BtnImprimir, &QPushButton::clicked, this, ui::guarded([this] { print(); }));
    connect(BtnPdf, &QPushButton::clicked, this, ui::guarded([this] { exportPdf(); }));
    connect(BtnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it ends in currentChanged, which uses the label and the buttons created
    // above.
    fill();
}

void ReportManagerWindow::fill()
{
    m_reports = ReadSavedReports(m_connection, m_session.user);
    TrvReportes->clear();
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < m_reports.size(); ++i) {
        const SavedReport &report = m_reports[i];
        // Compares with the latest heading only, so a program's reports have to come together: A,
        // A, B gives two headings, while A, B, A would give three.
        if (!group || group->text(0) != report.program) {
            group = new QTreeWidgetItem(TrvReportes, {report.program});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            // Works only on an item that is already in a tree, which the constructor above takes
            // care of.
            group->setFirstColumnSpanned(true);
        }
        auto *item = new QTreeWidgetItem(group, {QStringLiteral("%1 %2").arg(report.number).arg(report.name), stateText(report)});
        item->setData(0, ReportIndexRole, i);
    }
    TrvReportes->expandAll();
    if (m_reports.isEmpty())
        LblEstado->setText(QStringLiteral("Los programas que puede abrir no tienen reportes dinámicos guardados."));
    // Brings the buttons to their first state even when filling the tree selected nothing.
    currentChanged();
}

const SavedReport *ReportManagerWindow::CurrentReport() const
{
    const QTreeWidgetItem *item = TrvReportes->currentItem();
    // Headings are top-level items without a parent, so they answer null like an empty selection.
    // The pointer given back points into m_reports and holds until fill replaces the list.
    if (!item || !item->parent()) return nullptr;
    return &m_reports[item->data(0, ReportIndexRole).toInt()];
}

void ReportManagerWindow::currentChanged()
{
    const SavedReport *report = CurrentReport();
    const bool runs = report && report->runsOnItsOwn();
    for (QPushButton *b : {BtnPreview, BtnImprimir, BtnPdf}) b->setEnabled(runs);
    // With no report selected the label keeps its text; this preserves the notice fill sets when
    // the list is empty.
    if (!report) return;
    if (!report->unreadable.isEmpty())
        LblEstado->setText(report->unreadable);
    else if (runs)
        LblEstado->setText(QStringLiteral("«%1» trae sus propias consultas al servidor: puede verse, imprimirse y exportarse aquí.").arg(report->name));
    else
        LblEstado->setText(QStringLiteral("«%1» muestra los datos de la ventana de %2: ábralo desde el menú de reportes de esa ventana.")
                               .arg(report->name, report->program));
}

// Needs a selected report, as CurrentReport is dereferenced unchecked. Callers are reached through
// buttons that currentChanged enables only for a report that runs on its own.
reports::engine::PreparedReport ReportManagerWindow::prepare() const
{
    return PrepareOnItsOwn(m_connection, m_session, *CurrentReport());
}

void ReportManagerWindow::preview()
{
    reports::PreviewWindow window(prepare(), this);
    window.setWindowTitle(CurrentReport()->name);
    ui::Dialogs::instance().runModal(window);
}

void ReportManagerWindow::print()
{
    const reports::engine::PreparedReport prepared = prepare();
    QPrinter printer(QPrinter::HighResolution);
    // The report is prepared before the dialog opens because the printer is set up from it.
    // Cancelling the dialog therefore discards a finished report.
    reports::engine::setUpPrinter(printer, prepared);
    if (!ui::Dialogs::instance().printerSetup(printer)) return;
    // Qt gives 0 for both pages when no range was set.
    reports::engine::printReport(prepared, printer, printer.fromPage(), printer.toPage());
}

void ReportManagerWindow::exportPdf()
{
    ui::FileRequest request{QStringLiteral("Exportar a PDF"), QString(), QStringLiteral("Archivos PDF (*.pdf)"),
                            QStringLiteral("pdf"), CurrentReport()->name + QStringLiteral(".pdf")};
    // The file is asked for first, so cancelling here runs no queries.
    if (!ui::Dialogs::instance().saveFile(request)) return;
    reports::engine::writePdf(prepare(), request.fileName, CurrentReport()->name);
}

} // namespace reportmanager
