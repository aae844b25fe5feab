/*
 * Shows a prepared report page by page in a dialog and lets the user navigate, zoom, search,
 * print, save and export it. Toolbar actions, shortcuts, the page list and the page box lead to
 * showPage, which clamps the page, brings the controls into line with their signals blocked and
 * redraws through applyZoom. The window owns the report while the page view holds a pointer to it;
 * replacing the report resets the page and the search position. User commands run through
 * ui::guarded, and the file commands share the last folder used.
 */
#include "PreviewWindow.h"

#include "PageView.h"

#include "reports/engine/PainterRenderer.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace reports {

namespace {

const QString PreparedFilter = QStringLiteral("Reporte preparado (*.prp)");
const QString PdfFilter = QStringLiteral("Archivo PDF (*.pdf)");
const QString PngFilter = QStringLiteral("Imagen PNG (*.png)");

// A row of the zoom list; percent counts just in Percent mode and is 0 for the two fitting modes.
struct ZoomChoice {
    const char *caption;
    PreviewWindow::ZoomMode mode;
    double percent;
};
// The order is that of the combo box, whose index is used directly in this table. Inserting a row
// before 100 % also moves the initial index 3 set in buildToolBar.
const ZoomChoice zoomChoices[] = {
    {"25 %", PreviewWindow::Percent, 25},   {"50 %", PreviewWindow::Percent, 50},
    {"75 %", PreviewWindow::Percent, 75},   {"100 %", PreviewWindow::Percent, 100},
    {"150 %", PreviewWindow::Percent, 150}, {"200 %", PreviewWindow::Percent, 200},
    {"Ancho de página", PreviewWindow::PageWidth, 0}, {"Página completa", PreviewWindow::WholePage, 0},
};

} // namespace

PreviewWindow::PreviewWindow(engine::PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Vista preliminar"));
    setSizeGripEnabled(true);
    resize(1100, 800);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar comes first, but its outline action uses lstOutline, created below. That works
    // because the slot reads the member when triggered, not when connected.
    layout->addWidget(buildToolBar());

    auto *splitter = new QSplitter(this);
    lstOutline = new QListWidget(splitter);
    lstOutline->setObjectName(QStringLiteral("lstOutline"));
    lstOutline->setMaximumWidth(160);
    lstOutline->hide();
    connect(lstOutline, &QListWidget::currentRowChanged, this, ui::guarded([this] {
                // The row is -1 when nothing is selected, which is not a page.
                if (lstOutline->currentRow() >= 0) showPage(lstOutline->currentRow());
            }));
    m_scroll = new QScrollArea(splitter);
    m_scroll->setObjectName(QStringLiteral("scrPagina"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes the desk colour of the page view, so no edge shows where the view is
    // smaller than the viewport.
    QPalette desk = m_scroll->palette();
    desk.setColor(QPalette::Window, PageView::DeskColor);
    m_scroll->setPalette(desk);
    m_scroll->setBackgroundRole(QPalette::Window);
    // Created without a parent because setWidget hands ownership to the scroll area.
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    // Wheel events for scrolling pass through the viewport, so the filter has to sit there to
    // catch Ctrl+wheel before the area scrolls.
    m_scroll->viewport()->installEventFilter(this);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    for (auto [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The step is copied into a capture of its own because a structured binding cannot be
        // captured directly before C++20. showPage clamps, so stepping past either end is
        // harmless.
        connect(shortcut, &QShortcut::activated, this, ui::guarded([this, step = step] { showPage(m_page + step); }));
    }
    // Has to come last: it fills the list, the page box and the count label, and draws through the
    // view, which must exist by now.
    refreshPages();
}

PreviewWindow::~PreviewWindow() = default;

QAction *PreviewWindow::action(const char *name, const QString &text, const QKeySequence &shortcut,
                               std::function<void()> slot)
{
    auto *item = new QAction(text, this);
    item->setObjectName(QLatin1String(name));
    item->setToolTip(QString(text).remove(QLatin1Char('&')));
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
    }
    connect(item, &QAction::triggered, this, ui::guarded(std::move(slot)));
    // Adding the action to the window as well lets its shortcut work independently of the toolbar.
    addAction(item);
    return item;
}

QToolBar *PreviewWindow::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *s = style();
    actPrint = action("actPrint", QStringLiteral("&Imprimir"), QKeySequence::Print, [this] { Print(); });
    actOpen = action("actOpen", QStringLiteral("&Abrir"), QKeySequence::Open, [this] { Open(); });
    actSave = action("actSave", QStringLiteral("&Guardar"), QKeySequence::Save, [this] { Save(); });
    actExportPdf = action("actExportPdf", QStringLiteral("Exportar a PDF..."), {}, [this] { ExportPdf(); });
    actExportPng = action("actExportPng", QStringLiteral("Exportar página a PNG..."), {}, [this] { ExportPng(); });
    actQuickPdf = action("actQuickPdf", QStringLiteral("PDF"), {}, [this] { QuickPdf(); });
    // Moves the focus to the search box with its text selected, ready to be overtyped; the search
    // itself starts with Enter there.
    actFind = action("actFind", QStringLiteral("&Buscar"), QKeySequence::Find, [this] {
        edtFind->setFocus();
        edtFind->selectAll();
    });
    // A checkable action has already changed its state when triggered arrives, so isChecked gives
    // the new one.
    actOutline = action("actOutline", QStringLiteral("&Esquema"), {}, [this] { lstOutline->setVisible(actOutline->isChecked()); });
    actOutline->setCheckable(true);
    actPageSetup = action("actPageSetup", QStringLiteral("&Configurar página"), {}, [this] { PageSetup(); });
    actFirst = action("actFirst", QStringLiteral("Primera página"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    actPrior = action("actPrior", QStringLiteral("Página anterior"), {}, [this] { showPage(m_page - 1); });
    actNext = action("actNext", QStringLiteral("Página siguiente"), {}, [this] { showPage(m_page + 1); });
    actLast = action("actLast", QStringLiteral("Última página"), QKeySequence(Qt::CTRL | Qt::Key_End),
                     [this] { showPage(int(m_report.pages.size()) - 1); });
    actOpen->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    actSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    actFirst->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    actPrior->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    actNext->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    actLast->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    // The navigation buttons show icons alone; their tooltips stay because action() set them
    // explicitly.
    for (QAction *navigation : {actFirst, actPrior, actNext, actLast}) navigation->setText(QString());

    bar->addActions({actPrint, actOpen, actSave});
    auto *exportMenu = new QMenu(QStringLiteral("Exportar"), bar);
    exportMenu->setObjectName(QStringLiteral("mnuExportar"));
    exportMenu->addActions({actExportPdf, actExportPng});
    QAction *exportItem = exportMenu->menuAction();
    exportItem->setObjectName(QStringLiteral("actExport"));
    bar->addAction(exportItem);
    bar->addAction(actQuickPdf);
    bar->addSeparator();

    cmbZoom = new QComboBox(bar);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    for (const ZoomChoice &choice : zoomChoices) cmbZoom->addItem(QString::fromUtf8(choice.caption));
    cmbZoom->setCurrentIndex(3);
    // activated is emitted for the user's choices and not for setCurrentIndex, so setZoom can
    // update the box without being called again.
    connect(cmbZoom, &QComboBox::activated, this, ui::guarded([this] { zoomChosen(cmbZoom->currentIndex()); }));
    bar->addWidget(cmbZoom);
    edtFind = new QLineEdit(bar);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Buscar"));
    edtFind->setMaximumWidth(160);
    connect(edtFind, &QLineEdit::returnPressed, this, ui::guarded([this] {
                if (!FindNext(edtFind->text()))
                    ui::Dialogs::instance().ShowMessage(QStringLiteral("No se encontró el texto \"%1\".").arg(edtFind->text()));
            }));
    bar->addWidget(edtFind);
    bar->addActions({actFind, actOutline, actPageSetup});
    bar->addSeparator();
    bar->addActions({actFirst, actPrior});
    spnPage = new QSpinBox(bar);
    spnPage->setObjectName(QStringLiteral("spnPage"));
    // Without keyboard tracking, typing 12 reports the finished value instead of jumping to page 1
    // first.
    spnPage->setKeyboardTracking(false);
    connect(spnPage, &QSpinBox::valueChanged, this, ui::guarded([this] { showPage(spnPage->value() - 1); }));
    bar->addWidget(spnPage);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPages"));
    bar->addWidget(m_pageCount);
    bar->addActions({actNext, actLast});
    return bar;
}

void PreviewWindow::setReport(engine::PreparedReport report)
{
    m_report = std::move(report);
    m_page = 0;
    // The search position indexes pages and texts of the former report, so it must not survive the
    // change.
    m_foundPage = m_foundText = -1;
    refreshPages();
}

void PreviewWindow::refreshPages()
{
    const int count = int(m_report.pages.size());
    // Clearing and refilling the list would otherwise report row changes and call showPage while
    // the controls are half updated.
    lstOutline->blockSignals(true);
    lstOutline->clear();
    for (int i = 1; i <= count; ++i) lstOutline->addItem(QStringLiteral("Página %1").arg(i));
    lstOutline->blockSignals(false);
    spnPage->blockSignals(true);
    // An empty report gets the range 0 to 0, otherwise pages count from 1.
    spnPage->setRange(count ? 1 : 0, count);
    spnPage->blockSignals(false);
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(count));
    // The inner max keeps the upper bound from falling to -1 for an empty report, as std::clamp
    // requires bounds in order.
    showPage(std::clamp(m_page, 0, std::max(0, count - 1)));
}

void PreviewWindow::showPage(int page)
{
    const int count = int(m_report.pages.size());
    if (count == 0) return;
    // Callers may pass a page beyond either end, such as m_page - 1 on the first page; the nearest
    // valid page is shown.
    page = std::clamp(page, 0, count - 1);
    // The highlight belongs to the page being left. FindNext relies on this order: it shows the
    // page first and sets the new highlight afterwards.
    if (page != m_page) m_view->clearHighlight();
    m_page = page;
    // Setting the page box and the list row would otherwise call back into showPage through their
    // signals.
    spnPage->blockSignals(true);
    spnPage->setValue(page + 1);
    spnPage->blockSignals(false);
    lstOutline->blockSignals(true);
    lstOutline->setCurrentRow(page);
    lstOutline->blockSignals(false);
    actFirst->setEnabled(page > 0);
    actPrior->setEnabled(page > 0);
    actNext->setEnabled(page < count - 1);
    actLast->setEnabled(page < count - 1);
    applyZoom();
}

double PreviewWindow::zoom() const
{
    // Leaves room for the desk on both sides and 4 pixels more, 28 in all: a viewport 828 wide has
    // 800 for the paper, so a page 1600 wide at scale 1 gets 0.5.
    const QSize area = m_scroll->viewport()->size() - QSize(2 * PageView::Desk + 4, 2 * PageView::Desk + 4);
    const double width = engine::mm(m_report.page.widthMm()), height = engine::mm(m_report.page.heightMm());
    switch (m_zoomMode) {
    // The lower bound keeps the scale positive when the viewport is smaller than the margins and
    // the area turns negative.
    case PageWidth: return std::max(0.05, area.width() / width);
    case WholePage: return std::max(0.05, std::min(area.width() / width, area.height() / height));
    case Percent: break;
    }
    return m_percent / 100;
}

void PreviewWindow::setZoom(ZoomMode mode, double percent)
{
    m_zoomMode = mode;
    // The fitting modes pass 0 from the zoom list, which becomes 10 here; zoom() does not read it
    // until Percent is chosen again.
    m_percent = std::clamp(percent, 10.0, 800.0);
    int index = -1;
    // Looks for the list entry of this zoom. The percentages are whole numbers, exact as doubles,
    // so they can be compared directly; 110 finds none and appears as placeholder text instead.
    for (int i = 0; i < int(std::size(zoomChoices)); ++i)
        if (zoomChoices[i].mode == mode && (mode != Percent || zoomChoices[i].percent == m_percent)) index = i;
    if (index < 0) {
        cmbZoom->setEditText(QString());
        cmbZoom->setCurrentIndex(-1);
        cmbZoom->setPlaceholderText(QStringLiteral("%1 %").arg(qRound(m_percent)));
    } else {
        cmbZoom->setCurrentIndex(index);
    }
    applyZoom();
}

void PreviewWindow::zoomChosen(int index)
{
    if (index >= 0) setZoom(zoomChoices[index].mode, zoomChoices[index].percent);
}

// The address passed stays the same across setReport, since the new report is moved into the same
// member.
void PreviewWindow::applyZoom() { m_view->show(&m_report, m_page, zoom()); }

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fitting modes depend on the viewport, so they are worked out again; a fixed percentage
    // does not change with the window.
    if (m_zoomMode != Percent) applyZoom();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Starts from the scale in use, so the wheel also leaves a fitting mode smoothly: a
            // fitted 83 % goes to 93 % or 73 %. setZoom keeps the result between 10 and 800.
            const double current = zoom() * 100;
            setZoom(Percent, current + (wheel->angleDelta().y() > 0 ? 10 : -10));
            // Stops the event here, otherwise the page would scroll as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PreviewWindow::FindNext(const QString &text)
{
    if (text.isEmpty()) return false;
    const int pages = int(m_report.pages.size());
    // Continues after the last match, even if the user has since turned to another page; without
    // one it starts at the top of the current page.
    int page = m_foundPage < 0 ? m_page : m_foundPage;
    int from = m_foundPage < 0 ? 0 : m_foundText + 1;
    // The starting page is visited twice, the second time from its first text, to cover what lies
    // before the start. With 3 pages and the last match at page 1, text 4, the order is page 1
    // from 5, page 2, page 0, page 1 from 0. A sole match is therefore found again.
    for (int visited = 0; visited <= pages; ++visited, page = (page + 1) % pages, from = 0) {
        const auto &texts = m_report.pages[page].texts;
        for (int i = from; i < int(texts.size()); ++i) {
            if (!texts[i].text.contains(text, Qt::CaseInsensitive)) continue;
            m_foundPage = page;
            m_foundText = i;
            showPage(page);
            m_view->setHighlight(texts[i].rect);
            return true;
        }
    }
    // After a failure the next search starts from the page on display.
    m_foundPage = m_foundText = -1;
    return false;
}

QString PreviewWindow::suggestedName(const QString &extension) const
{
    const QString folder = m_lastFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                  : m_lastFolder;
    QString name = windowTitle();
    // Characters other than ASCII letters, digits, underscore, hyphen and blank become
    // underscores, so a slash in the title cannot form a folder: "Ventas: mayo/2" gives "Ventas_
    // mayo_2". Accented letters are replaced too.
    name.replace(QRegularExpression(QStringLiteral("[^\\w\\- ]")), QStringLiteral("_"));
    return QDir(folder).filePath(name.trimmed() + extension);
}

void PreviewWindow::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The report's settings go in before the dialog, so the user starts from them, and the page
    // range is read after it.
    engine::setUpPrinter(printer, m_report);
    if (!ui::Dialogs::instance().printerSetup(printer)) return;
    engine::printReport(m_report, printer, printer.fromPage(), printer.toPage());
}

void PreviewWindow::Open()
{
    ui::FileRequest request{QStringLiteral("Abrir reporte"), m_lastFolder, PreparedFilter, QStringLiteral("prp")};
    if (!ui::Dialogs::instance().openFile(request)) return;
    // The file is read before setReport runs, so an exception while opening leaves the current
    // report and the last folder as they were.
    setReport(engine::PreparedReport::open(request.fileName));
    m_lastFolder = QFileInfo(request.fileName).absolutePath();
}

void PreviewWindow::Save()
{
    ui::FileRequest request{QStringLiteral("Guardar reporte"), m_lastFolder, PreparedFilter, QStringLiteral("prp"),
                            suggestedName(QStringLiteral(".prp"))};
    if (!ui::Dialogs::instance().saveFile(request)) return;
    // The folder is remembered after the write, so a save that throws does not change it.
    m_report.save(request.fileName);
    m_lastFolder = QFileInfo(request.fileName).absolutePath();
}

void PreviewWindow::ExportPdf()
{
    ui::FileRequest request{QStringLiteral("Exportar a PDF"), m_lastFolder, PdfFilter, QStringLiteral("pdf"),
                            suggestedName(QStringLiteral(".pdf"))};
    if (!ui::Dialogs::instance().saveFile(request)) return;
    engine::writePdf(m_report, request.fileName, windowTitle());
    m_lastFolder = QFileInfo(request.fileName).absolutePath();
}

void PreviewWindow::ExportPng()
{
    ui::FileRequest request{QStringLiteral("Exportar página a PNG"), m_lastFolder, PngFilter, QStringLiteral("png"),
                            suggestedName(QStringLiteral(".png"))};
    if (!ui::Dialogs::instance().saveFile(request)) return;
    // Exports the current page alone. QImage reports a failed write by its return value, which is
    // turned into an exception here for the guarded slot.
    if (!engine::pageImage(m_report, m_page, 150).save(request.fileName, "PNG"))
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1.").arg(request.fileName));
    m_lastFolder = QFileInfo(request.fileName).absolutePath();
}

// Without a question: the report goes to a PDF named after the window in the last folder used.
void PreviewWindow::QuickPdf()
{
    const QString fileName = suggestedName(QStringLiteral(".pdf"));
    // The suggested folder may not exist yet, and no file dialog has confirmed it.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    engine::writePdf(m_report, fileName, windowTitle());
    ui::Dialogs::instance().ShowMessage(QStringLiteral("Reporte exportado a %1").arg(fileName));
}

void PreviewWindow::PageSetup()
{
    if (!OnPageSetup) return;
    // Works on a copy, so cancelling leaves the report untouched. A new paper means a newly
    // prepared report, which opens at its first page.
    engine::PageSetup page = m_report.page;
    if (choosePaper(page)) setReport(OnPageSetup(page));
}

bool choosePaper(engine::PageSetup &page)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(engine::pageLayout(page));
    if (!ui::Dialogs::instance().printerSetup(printer)) return false;
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The paper is stored with its shorter side as the width and the turn kept apart in
    // orientation: a sheet of 300 by 200 mm becomes 200 wide and 300 high.
    page.paperWidthMm = std::min(paper.width(), paper.height());
    page.paperHeightMm = std::max(paper.width(), paper.height());
    page.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? engine::Orientation::Landscape
                                                                                     : engine::Orientation::Portrait;
    return true;
}

} // namespace reports
