#pragma once
// The chart of a cube: one series per column value (bars, columns, lines, stacked areas) over
// the row values, or a pie of the row totals; the title and the legend of the definition.
#include "ChartDefinition.h"
#include "Pivot.h"

class QChart;

namespace chartlib {

// A new chart (the caller owns it).
QChart *BuildChart(const Pivot &pivot, const ChartDefinition &definition);

// The definition's title, or "<value> por <row field>" when it has none.
QString ChartTitle(const Pivot &pivot, const ChartDefinition &definition);

} // namespace chartlib
