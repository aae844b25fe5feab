/*
 * Draws the pages of a PreparedReport with QPainter. drawPage is the shared core and works in
 * report units; its callers here scale the painter first, drawPages for the paged devices of
 * writePdf and printReport, and pageImage for a QImage. pageLayout describes the paper with zero
 * margins, because the coordinates of a page already start at the paper's corner. A painter that
 * cannot begin on the PDF file or the printer raises rtl::EInOutError.
 */
#include "PainterRenderer.h"

#include "TextStyle.h"

#include "rtl/Exception.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace reports::engine {

namespace {

// Report units in an inch: a device of 1200 dots per inch is drawn at a scale of 1200 / 96 = 12.5.
constexpr double UnitsPerInch = 96;

QColor color(quint32 argb) { return QColor::fromRgba(argb); }

void drawFrame(QPainter &painter, const Box &box)
{
    QPen pen(color(box.frameColor), box.frameWidth);
    // Square caps reach half the pen width past each end, so sides drawn one by one still meet in
    // a filled corner.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QRectF r = qtRect(box.rect);
    // A box without width or height goes on to the single lines below, even with all four sides
    // set.
    if (box.frame == FrameAll && r.width() > 0 && r.height() > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (box.frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (box.frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
    if (box.frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
    if (box.frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Fits the whole image into the area, enlarging or reducing it without distortion. A 200 x 100
// image in a 100 x 100 area is drawn as 100 x 50, and centring moves it down by 25.
void drawPicture(QPainter &painter, const Picture &picture)
{
    const QRectF area = qtRect(picture.rect);
    QSizeF size = picture.image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(area.topLeft(), size);
    if (picture.center) target.moveCenter(area.center());
    painter.drawImage(target, picture.image);
}

// Draws the pages on a paged device whose painter starts at the paper's corner.
void drawPages(QPainter &painter, QPagedPaintDevice &device, const PreparedReport &report, int from, int to)
{
    const double scale = device.logicalDpiX() / UnitsPerInch;
    // The painter's origin is the corner of the paint rectangle, so a device margin would push the
    // page inwards; this moves it back. The offset is in device pixels and has to be applied
    // before the scale.
    const QPointF paperOrigin = -device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    for (int i = from; i <= to; ++i) {
        // The device starts with its first page open, so a new one is asked for only from the
        // second page on.
        if (i > from) device.newPage();
        // Without save and restore the translation and the scale would pile up from page to page.
        painter.save();
        painter.translate(paperOrigin);
        painter.scale(scale, scale);
        drawPage(painter, report.pages[i]);
        painter.restore();
    }
}

} // namespace

QPageLayout pageLayout(const PageSetup &setup)
{
    const QPageSize size(QSizeF(setup.paperWidthMm, setup.paperHeightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    const auto orientation = setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF());
}

void setUpPrinter(QPrinter &printer, const PreparedReport &report)
{
    printer.setPageLayout(pageLayout(report.page));
    printer.setFromTo(1, int(report.pages.size()));
}

void drawPage(QPainter &painter, const PreparedPage &page)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Box &box : page.boxes) {
        // A fill of 0 means no fill.
        if (box.fill) painter.fillRect(qtRect(box.rect), color(box.fill));
        if (box.frame) drawFrame(painter, box);
    }
    for (const Picture &picture : page.pictures) drawPicture(painter, picture);
    FontStyle current;
    // The font is set only when it differs from the previous run's. The flag forces it for the
    // first run, whose font may equal a default FontStyle while the painter still holds another.
    bool first = true;
    for (const TextRun &text : page.texts) {
        if (first || !(text.font == current)) {
            painter.setFont(qtFont(text.font));
            current = text.font;
            first = false;
        }
        painter.setPen(color(text.color));
        painter.drawText(textArea(text.rect), qtFlags(text.hAlign, text.vAlign, text.wordWrap), text.text);
    }
}

void writePdf(const PreparedReport &report, const QString &fileName, const QString &title)
{
    QPdfWriter writer(fileName);
    // Resolution and layout are set before the painter begins, so the first page already has them.
    writer.setResolution(1200);
    writer.setPageLayout(pageLayout(report.page));
    writer.setCreator(QStringLiteral("Pravel"));
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer))
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1.").arg(fileName));
    if (!report.pages.isEmpty()) drawPages(painter, writer, report, 0, int(report.pages.size()) - 1);
    painter.end();
}

QImage pageImage(const PreparedReport &report, int page, double dotsPerInch)
{
    const double scale = dotsPerInch / UnitsPerInch;
    // The paper's size in report units times the scale: 192 dots per inch doubles it.
    const QSize size(qRound(mm(report.page.widthMm()) * scale), qRound(mm(report.page.heightMm()) * scale));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and drawPage paints no background.
    image.fill(Qt::white);
    // An inch is 0.0254 metres, so 96 dots per inch become 3780 per metre.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawPage(painter, report.pages.at(page));
    return image;
}

void printReport(const PreparedReport &report, QPrinter &printer, int fromPage, int toPage)
{
    if (report.pages.isEmpty()) return;
    const int last = int(report.pages.size());
    const int from = std::clamp(fromPage > 0 ? fromPage : 1, 1, last);
    // Zero or less stands for the last page, and the end is never below the start: with 5 pages, 4
    // to 2 prints page 4 alone.
    const int to = std::clamp(toPage > 0 ? toPage : last, from, last);
    // Only the orientation is taken from the report here; the paper stays as the caller set it.
    printer.setPageOrientation(report.page.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) throw rtl::EInOutError(QStringLiteral("No se pudo imprimir el reporte."));
    drawPages(painter, printer, report, from - 1, to - 1);
    painter.end();
}

} // namespace reports::engine
