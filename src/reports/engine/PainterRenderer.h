#pragma once
// Draws prepared pages with QPainter: on a widget of the preview, a printer, a PDF file or a
// picture. The painter works in report units from the paper's top left corner.
#include "PreparedReport.h"

#include <QImage>
#include <QPageLayout>

class QPainter;
class QPrinter;

namespace reports::engine {

// Draws one page on a painter already scaled to report units.
void drawPage(QPainter &painter, const PreparedPage &page);
// Writes the report as PDF with selectable text and embedded fonts; raises rtl::EInOutError
// when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &fileName, const QString &title = {});
// The page (0-based) as a picture at the given resolution.
QImage pageImage(const PreparedReport &report, int page, double dotsPerInch = 96);
// The paper and orientation of a page setup, without margins: the report draws its own.
QPageLayout pageLayout(const PageSetup &setup);
// A printer on the report's paper with all its pages chosen, before the print dialog.
void setUpPrinter(QPrinter &printer, const PreparedReport &report);
// Prints pages from..to (1-based, 0 = all) on a printer set up by the caller.
void printReport(const PreparedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0);

} // namespace reports::engine
