// The preview window on a prepared report of several pages: navigation by buttons, page box,
// page list and keys; zoom; find; saving, opening and exporting through the scripted dialogs.
#include "reports/PreviewWindow.h"

#include "reports/engine/PainterRenderer.h"
#include "uisupport/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace reports;
using uisupport::dialogs;

// Three A5 pages, each with its number and a word only it has.
engine::PreparedReport threePages()
{
    engine::PreparedReport report;
    // A5 upright; the zoom test calculates with these same 148 and 210 millimetres.
    report.page.paperWidthMm = 148;
    report.page.paperHeightMm = 210;
    const char *words[] = {"alfa", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        engine::PreparedPage page;
        page.texts.push_back({{40, 40, 300, 20}, QStringLiteral("Página %1").arg(i + 1)});
        page.texts.push_back({{40, 80, 300, 20}, QString::fromLatin1(words[i])});
        // Frames both texts with 2 units to spare on each side: they span 40 to 340 across and 40
        // to 100 down, the box 38 to 342 and 38 to 102.
        page.boxes.push_back({{38, 38, 304, 64}, 0, engine::FrameAll});
        report.pages.append(page);
    }
    return report;
}

class Preview : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<PreviewWindow>(threePages());
        window->resize(900, 700);
        // Shown and given a round of events so that the layout settles; the zoom modes depend on
        // the real size of the viewport.
        window->show();
        QApplication::processEvents();
    }
    std::unique_ptr<PreviewWindow> window;
    QTemporaryDir folder;
};

// Pages count from 0 in currentPage() and in the list's rows, but from 1 in the page box: box
// value 1 is page 0, and row 1 shows 2 in the box. Whichever control turns the page, the others
// must follow.
TEST_F(Preview, NavigatesByButtonsPageBoxListAndKeys)
{
    PreviewWindow &w = *window;
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_FALSE(w.actPrior->isEnabled());
    w.actNext->trigger();
    EXPECT_EQ(w.currentPage(), 1);
    w.actLast->trigger();
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_FALSE(w.actNext->isEnabled());
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.currentPage(), 1);
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageDown);  // stays on the last page
    EXPECT_EQ(w.currentPage(), 2);
    w.spnPage->setValue(1);
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(w.lstOutline->count(), 3);
    w.lstOutline->setCurrentRow(1);
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.spnPage->value(), 2);
}

TEST_F(Preview, ZoomStartsAtOneHundredPercentAndFollowsItsModes)
{
    PreviewWindow &w = *window;
    EXPECT_DOUBLE_EQ(w.zoom(), 1.0);
    EXPECT_EQ(w.cmbZoom->currentText(), "100 %");
    w.setZoom(PreviewWindow::WholePage);
    // Measured after the zoom mode is set. The page must fit the viewport's height, yet leave less
    // than 60 pixels unused, so a zoom that is merely small enough fails.
    const QSize viewport = w.findChild<QScrollArea *>()->viewport()->size();
    EXPECT_LE(engine::mm(210) * w.zoom(), viewport.height());
    EXPECT_GT(engine::mm(210) * w.zoom(), viewport.height() - 60);
    w.setZoom(PreviewWindow::PageWidth);
    // The page width fills the viewport less 28 pixels, give or take 2 for rounding.
    EXPECT_NEAR(engine::mm(148) * w.zoom(), viewport.width() - 28, 2);
    // Back to exactly 100 %, so that the wheel step below starts from a known value.
    w.setZoom(PreviewWindow::Percent, 100);
    QWidget *paper = w.findChild<QScrollArea *>()->viewport();
    // One notch of the wheel (120) with Ctrl held, sent to the viewport because a scroll area
    // receives its wheel events there.
    QWheelEvent wheel(QPointF(50, 50), paper->mapToGlobal(QPointF(50, 50)), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(paper, &wheel);
    EXPECT_NEAR(w.zoom(), 1.1, 1e-9);
}

TEST_F(Preview, FindGoesFromMatchToMatchAcrossPages)
{
    PreviewWindow &w = *window;
    // Upper case finds "gamma", so case is ignored. The match is the second text of the last page.
    EXPECT_TRUE(w.FindNext(QStringLiteral("GAMMA")));
    EXPECT_EQ(w.currentPage(), 2);
    // The search goes on after that match. "Página 3" stands before it on the same page and is
    // passed over, so the next hit is on the first page.
    EXPECT_TRUE(w.FindNext(QStringLiteral("página")));
    EXPECT_EQ(w.currentPage(), 0) << "wraps to the first page";
    EXPECT_TRUE(w.FindNext(QStringLiteral("página")));
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_FALSE(w.FindNext(QStringLiteral("omega")));
    // From the box: Enter finds, and a missing text says so.
    dialogs().answer(ui::mrOk, QStringLiteral("No se encontró el texto \"omega\"."));
    w.edtFind->setText(QStringLiteral("omega"));
    QTest::keyClick(w.edtFind, Qt::Key_Return);
}

TEST_F(Preview, SavesOpensAndExports)
{
    PreviewWindow &w = *window;
    const QString saved = folder.filePath(QStringLiteral("r.prp"));
    dialogs().answerFile(saved);
    w.actSave->trigger();
    // Emptied in between, so the three pages checked below can only come from the saved file.
    w.setReport(engine::PreparedReport());
    EXPECT_EQ(w.report().pages.size(), 0);
    dialogs().answerFile(saved);
    w.actOpen->trigger();
    // Stops the test here if pages are missing, since the next line reads the third one.
    ASSERT_EQ(w.report().pages.size(), 3);
    EXPECT_EQ(w.report().pages[2].texts[1].text, "gamma");

    const QString pdf = folder.filePath(QStringLiteral("r.pdf"));
    dialogs().answerFile(pdf);
    w.actExportPdf->trigger();
    QProcess info;
    // The page count is taken from the outside tool pdfinfo, which must be installed; if it can't
    // start, waitForFinished() returns false and the test stops.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));

    // The image export takes the page on display, so the second is shown first and its size
    // compared with that page drawn directly.
    w.showPage(1);
    const QString png = folder.filePath(QStringLiteral("p2.png"));
    dialogs().answerFile(png);
    w.actExportPng->trigger();
    EXPECT_EQ(QImage(png).size(), engine::pageImage(w.report(), 1, 150).size());
    // Cancelled dialogs write nothing.
    dialogs().answerFile(std::nullopt);
    w.actExportPdf->trigger();
}

TEST_F(Preview, PageSetupPreparesAgainForTheChosenPaper)
{
    PreviewWindow &w = *window;
    int prepared = 0;
    // Stands in for the report's owner: it gets the chosen page setup and returns a freshly
    // prepared report. One page fewer makes it plain that the window took over the new report and
    // rebuilt its page list.
    w.OnPageSetup = [&](const engine::PageSetup &page) {
        ++prepared;
        engine::PreparedReport report = threePages();
        report.page = page;
        report.pages.removeLast();
        return report;
    };
    dialogs().answerPrinter(true);
    w.actPageSetup->trigger();
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(w.report().pages.size(), 2);
    EXPECT_EQ(w.lstOutline->count(), 2);
    // A cancelled printer dialog must not prepare again, so the counter stays at 1.
    dialogs().answerPrinter(false);
    w.actPageSetup->trigger();
    EXPECT_EQ(prepared, 1);
}

} // namespace
