/*
 * Turns a pivot table into a Qt chart. BuildChart makes the chart, sets its title and picks one
 * add function by type; that function adds the series first and, except for the pie, then the
 * axes, because addAxes attaches the axes to the series the chart already has. Pivot rows become
 * the categories or slices, and pivot columns become the bar sets, lines or areas. The chart takes
 * ownership of the series and axes given to it.
 */
#include "ChartBuilder.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

namespace chartlib {

namespace {

// An empty cell is drawn as zero, so each series keeps one figure per row and stays in line with
// the categories.
double figure(std::optional<double> value) { return value.value_or(0.0); }

// Whole steps for counts (1, 2, 5, 10, 20, 50...), at most eight of them over range.
double wholeStep(double range)
{
    // Steps are tried in rising order and the first that fits wins: for a range of 30, 1 gives 30
    // steps, 2 gives 15 and 5 gives 6, so the step is 5.
    for (double base = 1;; base *= 10)
        for (double multiple : {1.0, 2.0, 5.0})
            if (range / (multiple * base) <= 8) return multiple * base;
}

// The value axis of a chart, from zero (or below, for negative figures) to above the largest.
QValueAxis *valueAxis(const Pivot &pivot, double lowest, double highest)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(pivot.valueCaption());
    const double low = std::min(0.0, lowest);
    // The axis is at least 1 long, so a chart whose figures are all zero still has a range, 0 to
    // 1.
    const double high = std::max(highest, low + 1.0);
    if (pivot.settings().aggregate == Aggregate::Count) {
        // Counts are whole: no tick between two of them.
        const double step = wholeStep(high - low);
        // Both ends move outwards to a multiple of the step: figures from -3 to 31 have step 5 and
        // an axis from -5 to 35.
        axis->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
        axis->setTickType(QValueAxis::TicksDynamic);
        // Ticks are counted from zero, so they fall on multiples of the step, also when the axis
        // starts below zero.
        axis->setTickAnchor(0);
        axis->setTickInterval(step);
        axis->setLabelFormat(QStringLiteral("%.0f"));
    } else {
        axis->setRange(low, high);
        // Rounds the range already set, so it must come after setRange.
        axis->applyNiceNumbers();
        axis->setLabelFormat(QStringLiteral("%.2f"));
    }
    return axis;
}

// The lowest and the highest figure of the cells, zero among them.
std::pair<double, double> cellRange(const Pivot &pivot)
{
    double lowest = 0, highest = 0;
    for (int r = 0; r < pivot.rows().size(); ++r)
        for (int c = 0; c < pivot.columns().size(); ++c) {
            const double value = figure(pivot.value(r, c));
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    return {lowest, highest};
}

QBarCategoryAxis *categoryAxis(const Pivot &pivot)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(pivot.rows());
    axis->setTitleText(pivot.rowCaption());
    return axis;
}

// Each axis joins the chart before a series is attached to it, as Qt requires. Horizontal bars
// swap the sides: categories at the left, values at the bottom.
void addAxes(QChart &chart, QAbstractAxis *categories, QAbstractAxis *values, bool horizontal)
{
    chart.addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart.addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    for (QAbstractSeries *series : chart.series()) {
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

void addBars(QChart &chart, const Pivot &pivot, bool horizontal)
{
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    for (int c = 0; c < pivot.columns().size(); ++c) {
        auto *set = new QBarSet(pivot.columns()[c]);
        // A set holds one column's figures in row order; the position in the set ties a bar to its
        // category.
        for (int r = 0; r < pivot.rows().size(); ++r) set->append(figure(pivot.value(r, c)));
        series->append(set);
    }
    chart.addSeries(series);
    const auto [lowest, highest] = cellRange(pivot);
    addAxes(chart, categoryAxis(pivot), valueAxis(pivot, lowest, highest), horizontal);
}

void addLines(QChart &chart, const Pivot &pivot)
{
    for (int c = 0; c < pivot.columns().size(); ++c) {
        auto *series = new QLineSeries;
        series->setName(pivot.columns()[c]);
        series->setPointsVisible(true);
        // x is the row's index, which is where the category axis places that row's label.
        for (int r = 0; r < pivot.rows().size(); ++r) series->append(r, figure(pivot.value(r, c)));
        chart.addSeries(series);
    }
    const auto [lowest, highest] = cellRange(pivot);
    addAxes(chart, categoryAxis(pivot), valueAxis(pivot, lowest, highest), false);
}

// Each column's area stands on the one before it, so the top line is the row's sum.
void addAreas(QChart &chart, const Pivot &pivot)
{
    const int rows = int(pivot.rows().size());
    // The running sum of each row over the columns handled so far. A row with 3 and 4 puts the
    // first line at 3 and the second at 7.
    std::vector<double> base(size_t(rows), 0.0);
    double lowest = 0, highest = 0;
    QLineSeries *lower = nullptr;
    for (int c = 0; c < pivot.columns().size(); ++c) {
        auto *upper = new QLineSeries;
        for (int r = 0; r < rows; ++r) {
            base[size_t(r)] += figure(pivot.value(r, c));
            upper->append(r, base[size_t(r)]);
            // The range follows the stacked sums, not the single cells as cellRange does, since a
            // sum can lie above the largest cell.
            lowest = std::min(lowest, base[size_t(r)]);
            highest = std::max(highest, base[size_t(r)]);
        }
        // The first area has no lower line and is filled from the axis; each later one starts at
        // the upper line of the column before.
        auto *area = new QAreaSeries(upper, lower);
        area->setName(pivot.columns()[c]);
        chart.addSeries(area);
        lower = upper;
    }
    addAxes(chart, categoryAxis(pivot), valueAxis(pivot, lowest, highest), false);
}

void addPie(QChart &chart, const Pivot &pivot)
{
    auto *series = new QPieSeries;
    series->setName(pivot.valueCaption());
    for (int r = 0; r < pivot.rows().size(); ++r) {
        // A slice is the row's total over its columns.
        const double value = figure(pivot.rowTotal(r));
        // A slice is a share of the whole, so rows with a zero, negative or missing total are left
        // out.
        if (value > 0) series->append(pivot.rows()[r], value)->setLabelVisible(true);
    }
    chart.addSeries(series);
}

} // namespace

QString ChartTitle(const Pivot &pivot, const ChartDefinition &definition)
{
    // A title of blanks counts as none, and one is then built from the captions of the value and
    // the row.
    if (!definition.title.trimmed().isEmpty()) return definition.title.trimmed();
    return pivot.valueCaption() + QStringLiteral(" por ") + pivot.rowCaption();
}

// The chart is returned without a parent, so the caller has to take ownership of it.
QChart *BuildChart(const Pivot &pivot, const ChartDefinition &definition)
{
    auto *chart = new QChart;
    chart->setTitle(ChartTitle(pivot, definition));
    switch (definition.type) {
    case ChartType::Bar: addBars(*chart, pivot, true); break;
    case ChartType::Column: addBars(*chart, pivot, false); break;
    case ChartType::Line: addLines(*chart, pivot); break;
    case ChartType::Area: addAreas(*chart, pivot); break;
    case ChartType::Pie: addPie(*chart, pivot); break;
    }
    chart->legend()->setVisible(definition.legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace chartlib
