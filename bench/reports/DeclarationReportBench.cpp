// The declaration report for 10,000 declarations: prepare and write the PDF, in pages per second,
// against the floor of drawing the same texts and boxes straight with QPainter on a QPdfWriter
// in the same run. Meaningful in an optimised build (the project's default RelWithDebInfo).
#include "declarations/DtmNmVelso.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "reports/Report.h"
#include "reports/engine/PainterRenderer.h"
#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"
#include "support/BenchSupport.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The data module's queries are opened once, and its report is then timed in two ways: preparing
// the pages alone, and preparing them and writing the PDF. A last preparation, outside the timing,
// supplies the pages that drawStraight() paints. The engine's figure therefore includes layout
// while the straight one is drawing only, and the separate prepare time shows how much of the gap
// is layout.
constexpr int Declarations = 10000;
constexpr int Rounds = 3;

// The floor: every text and box of the prepared pages drawn with plain QPainter calls.
int drawStraight(const reports::engine::PreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    // Resolution, page size and margins are set before the painter starts, so that they hold from
    // the first page. With no margins, the origin is the corner of the paper.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // The prepared pages are measured at 96 units to the inch and the writer at 1200, which gives
    // 12.5: a box at 96 lands at 1200, one inch in.
    const double scale = 1200.0 / 96;
    for (int i = 0; i < report.pages.size(); ++i) {
        // The writer already has its first page once painting begins, so a call for page 0 would
        // leave a blank sheet in front.
        if (i > 0) writer.newPage();
        // Without the reset the scale would multiply from page to page, 12.5 and then 156.25.
        painter.resetTransform();
        painter.scale(scale, scale);
        for (const auto &box : report.pages[i].boxes) {
            const QRectF r(box.rect.left, box.rect.top, box.rect.width, box.rect.height);
            // A box with any frame value other than FrameAll is drawn as a single line along its
            // bottom edge.
            if (box.frame == reports::engine::FrameAll) painter.drawRect(r);
            else painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
        for (const auto &text : report.pages[i].texts) {
            QFont font(text.font.family);
            // A pixel size is in the page's own units and grows with the painter's scale, whereas
            // a point size would be resolved at 1200 dpi and then scaled again. Fractions are cut
            // off: 13.3 becomes 13.
            font.setPixelSize(int(text.font.pixelSize));
            font.setBold(text.font.bold);
            painter.setFont(font);
            // The text is inset by 2 units at the sides and 1 at top and bottom, so a 100 by 20
            // box leaves 96 by 18 for wrapping.
            painter.drawText(QRectF(text.rect.left + 2, text.rect.top + 1, text.rect.width - 4, text.rect.height - 2),
                             Qt::AlignVCenter | Qt::TextWordWrap, text.text);
        }
    }
    return int(report.pages.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this variable when the application object is built, so it must be set first. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped()) {
        std::printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    const auto connected = testsupport::connectModule(server);
    data::SDCOMConnection &connection = *connected;
    rtl::Application::instance().Tag = 1;
    rtl::Session().gStCodUsua = QStringLiteral("ADMIN");

    declarations::TDtmNmVelso dataModule;
    dataModule.setRemoteServer(&connection);
    dataModule.QryNmVelso->Open();
    // The company has to be set before the open, because the query runs with the parameter values
    // it has at that moment.
    dataModule.QryGnEmpre2->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setValue(rtl::Variant(1));
    dataModule.QryGnEmpre2->Open();
    reports::Report &report = *dataModule.frxRNmVelso;

    QTemporaryDir folder;
    const QString engineFile = folder.filePath(QStringLiteral("engine.pdf"));
    const QString straightFile = folder.filePath(QStringLiteral("straight.pdf"));
    int pages = 0, straightPages = 0, preparedPages = 0;
    const double prepareOnly = bench::BestOf(Rounds, [&] { return int(report.PrepareReport().pages.size()); }, preparedPages);
    const double engine = bench::BestOf(Rounds, [&] {
        const auto prepared = report.PrepareReport();
        reports::engine::writePdf(prepared, engineFile);
        return int(prepared.pages.size());
    }, pages);
    // Prepared outside the timing, and used by every round of the straight drawing.
    const auto prepared = report.PrepareReport();
    const double straight = bench::BestOf(Rounds, [&] { return drawStraight(prepared, straightFile); }, straightPages);

    std::printf("declarations: %d, pages: %d\n", dataModule.QryNmVelso->RecordCount(), pages);
    std::printf("prepare %.1f ms, prepare + PDF %.1f ms, the same texts and boxes straight on QPdfWriter %.1f ms\n",
                prepareOnly, engine, straight);
    // engine is in milliseconds: 500 pages in 4000 ms make 125 pages per second.
    std::printf("pages per second: %.0f (goal >= 100)\n", pages / (engine / 1000));
    std::printf("ratio engine/straight: %.2f (goal <= 1.5)\n", engine / straight);
    return 0;
}
