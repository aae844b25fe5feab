#pragma once
// Timing and the reference measurement of the whole-workflow benchmarks.
#include <QString>
#include <functional>
#include <vector>

namespace bench {

// The best time in milliseconds of `rounds` runs; rows is what the last run answered.
double BestOf(int rounds, const std::function<int()> &run, int &rows);

// One timed step of an interleaved benchmark: run is timed and answers the rows it read; before
// and after are not timed (a login, an unload).
struct Measure {
    std::function<int()> run;
    std::function<void()> before = {};
    std::function<void()> after = {};
    std::vector<double> ms = {};
    int rows = 0;

    double median() const;
};

// Runs the measures in turn, round after round, so that each round sees the machine alike.
void Interleave(int rounds, const std::vector<Measure *> &measures);

// The resident memory of a process in MiB (0: this one), now or at its peak (VmHWM).
double ResidentMiB(qint64 pid = 0, bool peak = false);
// Starts counting this process's peak anew.
void ResetPeak();

// Runs statement straight on the SQLite file, reading every value into a variant as a dataset
// keeps it; answers the rows read.
int SelectDirectly(const QString &file, const QString &statement);

} // namespace bench
