#pragma once
// Timing and the reference measurement of the whole-workflow benchmarks.
#include <QString>
#include <functional>

namespace bench {

// The best time in milliseconds of `rounds` runs; rows is what the last run answered.
double BestOf(int rounds, const std::function<int()> &run, int &rows);

// Runs statement straight on the SQLite file, reading every value into a variant as a dataset
// keeps it; answers the rows read.
int SelectDirectly(const QString &file, const QString &statement);

} // namespace bench
