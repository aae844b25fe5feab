/*
 * Times benchmark steps, reads process memory from /proc and supplies a bare SQLite read to
 * compare against. Interleave appends one sample per round to each Measure, and median later
 * condenses them; BestOf keeps only the fastest run. ResetPeak goes before the work whose peak
 * ResidentMiB is to report.
 */
#include "BenchSupport.h"

#include "rtl/Variant.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace bench {

double BestOf(int rounds, const std::function<int()> &run, int &rows)
{
    // With zero rounds this start value is returned and rows stays untouched.
    double best = 1e100;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

double Measure::median() const
{
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the upper middle value: of four samples, index 2, the third smallest.
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

void Interleave(int rounds, const std::vector<Measure *> &measures)
{
    for (int round = 0; round < rounds; ++round) {
        for (Measure *m : measures) {
            if (m->before)
                m->before();
            QElapsedTimer timer;
            timer.start();
            m->rows = m->run();
            m->ms.push_back(timer.nsecsElapsed() / 1e6);
            if (m->after)
                m->after();
        }
    }
}

double ResidentMiB(qint64 pid, bool peak)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = peak ? "VmHWM:" : "VmRSS:";
    // A line "VmRSS:   2048 kB" is cut to "2048 kB", and 2048 / 1024 gives 2 MiB. Zero means that
    // the file or the line was absent.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

int SelectDirectly(const QString &file, const QString &statement)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &prepared, nullptr);
    const int columns = sqlite3_column_count(prepared);
    std::vector<std::vector<rtl::Variant>> rows;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        std::vector<rtl::Variant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(prepared, c)) {
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(prepared, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(prepared, c)); break;
            case SQLITE_NULL: row.push_back(rtl::Variant::null()); break;
            // Text and blobs both land here and are decoded as UTF-8.
            default:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, c)),
                                                   sqlite3_column_bytes(prepared, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(prepared);
    sqlite3_close(db);
    return int(rows.size());
}

} // namespace bench
