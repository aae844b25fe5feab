/*
 * Writes a chart to a PNG image or a PDF page by building it again in a temporary scene, apart
 * from the one on screen. Both exports go through draw, which lays the chart out at ChartSize and
 * scales it to the target with its proportions kept. Failures to write raise through cannotWrite.
 */
#include "ChartExport.h"

#include "ChartBuilder.h"
#include "rtl/Exception.h"

#include <QChart>
#include <QFile>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace chartlib {

namespace {

const QSizeF ChartSize(1200, 800);

[[noreturn]] void cannotWrite(const QString &fileName)
{
    throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo %1").arg(fileName));
}

// Draws the chart into target of painter.
void draw(const Pivot &pivot, const ChartDefinition &definition, QPainter &painter, const QRectF &target)
{
    QGraphicsScene scene;
    QChart *chart = BuildChart(pivot, definition);  // owned by the scene
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), ChartSize));
    // No event loop runs before the scene is rendered, so the pending layout has to be applied
    // here for the new geometry.
    chart->layout()->activate();
    scene.setSceneRect(chart->geometry());
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

} // namespace

void ExportChartPng(const Pivot &pivot, const ChartDefinition &definition, const QString &fileName)
{
    QImage image(ChartSize.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(pivot, definition, painter, QRectF(QPointF(0, 0), ChartSize));
    }
    if (!image.save(fileName, "PNG")) cannotWrite(fileName);
}

void ExportChartPdf(const Pivot &pivot, const ChartDefinition &definition, const QString &fileName)
{
    {
        // Finds an unwritable path before any drawing. Opening creates or empties the file, and
        // the block closes it before the writer opens it.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly)) cannotWrite(fileName);
    }
    QPdfWriter writer(fileName);
    writer.setTitle(ChartTitle(pivot, definition));
    writer.setCreator(QStringLiteral("Pravel"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    // At 96 dots per inch the 277 by 190 mm inside the margins are about 1047 by 718 units, so the
    // 1200 by 800 chart shrinks to about 1047 by 698.
    writer.setResolution(96);
    QPainter painter;
    if (!painter.begin(&writer)) cannotWrite(fileName);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(pivot, definition, painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
    if (!painter.end()) cannotWrite(fileName);
}

} // namespace chartlib
