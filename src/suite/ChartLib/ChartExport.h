#pragma once
// The chart written to a picture or a document, drawn afresh at a fixed size so that the file
// does not depend on the size of the window.
#include "ChartDefinition.h"
#include "Pivot.h"

namespace chartlib {

// Raise rtl::Exception when the file cannot be written.
void ExportChartPng(const Pivot &pivot, const ChartDefinition &definition, const QString &fileName);
// One landscape A4 page.
void ExportChartPdf(const Pivot &pivot, const ChartDefinition &definition, const QString &fileName);

} // namespace chartlib
