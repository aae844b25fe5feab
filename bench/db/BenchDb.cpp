// Loads 100,000 declaration rows (19 columns) into a client dataset and scans them through its
// fields, against filling and scanning a plain vector of the same variants; prints the time and
// memory ratios and the bytes per row.
#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// The same generated rows take two paths: into a plain vector, and through a provider into a
// client dataset that is read by cursor and fields. Each path runs five rounds and keeps its
// fastest load and scan, while heap growth is read between the two. A third run appends the rows
// one at a time to a dataset that has no provider. Both scans add what they read to a sum, and the
// program's exit code tells whether the two sums agree.
constexpr int rowCount = 100000;
constexpr int rounds = 5;

using Row = std::vector<rtl::Variant>;

// The order here must match the order in which declaration() adds its values, ten single ones and
// then nine dates, because a packet's row carries values without names.
db::FieldDefs declarationFields()
{
    db::FieldDefs defs;
    defs.Add(QStringLiteral("ACT_USUA"), db::ftFixedChar, 8);
    defs.Add(QStringLiteral("ACT_HORA"), db::ftDateTime);
    defs.Add(QStringLiteral("ACT_ESTA"), db::ftFixedChar, 1);
    // Add answers the new definition, so the key flag is set on it directly; company, COD_EMPL and
    // NRO_CONT together form the key.
    defs.Add(QStringLiteral("COD_EMPR"), db::ftSmallint).InKey = true;
    defs.Add(QStringLiteral("COD_EMPL"), db::ftFloat).InKey = true;
    defs.Add(QStringLiteral("NRO_CONT"), db::ftFixedChar, 12).InKey = true;
    defs.Add(QStringLiteral("COD_CARG"), db::ftFixedChar, 6);
    for (const char *name : {"OPO_ENTR", "EST_DDJJ", "CGR_ENTR"}) defs.Add(QLatin1String(name), db::ftFixedChar, 1);
    for (const char *name : {"FEC_ACAR", "FIN_PDJJ", "FLI_PDJJ", "FEC_RCGR", "FEN_PDJJ", "FIV_ODJJ", "FLV_ODJJ",
                             "FEC_RCUM", "FEC_PERU"})
        defs.Add(QLatin1String(name), db::ftDateTime);
    return defs;
}

// Texts as the server hands them: each value its own string.
Row declaration(int i)
{
    // Dates are day numbers that repeat every 1500 rows: row 1501 gets 44001, the same as row 1.
    const double day = 44000.0 + i % 1500;
    Row row;
    row.reserve(19);
    row.emplace_back(QStringLiteral("USR%1").arg(i % 50));
    row.emplace_back(rtl::DateTime(day + 0.5));
    row.emplace_back(QStringLiteral("A"));
    row.emplace_back(qint64(1 + i % 3));
    row.emplace_back(double(40000000 + i));
    // Padding to 11 digits after the C fills the field's 12 characters and keeps the value
    // different for each row: row 42 gives C00000000042.
    row.emplace_back(QStringLiteral("C%1").arg(i, 11, 10, QLatin1Char('0')));
    row.emplace_back(QStringLiteral("CAR%1").arg(i % 100));
    row.emplace_back(QStringLiteral("I"));
    row.emplace_back(QStringLiteral("N"));
    row.emplace_back(QStringLiteral("S"));
    for (int d = 0; d < 9; ++d) {
        // Nulls move diagonally through the nine dates: row 0 has them at d = 0, 4 and 8, row 1 at
        // 3 and 7. Each row therefore has two or three.
        if ((i + d) % 4 == 0) row.push_back(rtl::Variant::null());
        else row.emplace_back(rtl::DateTime(day + d));
    }
    return row;
}

// Rows are built inside open(), so the dataset's load time includes generating them, just as the
// vector's fill time does. The query text and parameters are ignored, and apply() answers an empty
// result without storing anything.
class GeneratedProvider : public db::Provider {
public:
    db::DataPacket open(const QString &, const db::Params &) override
    {
        db::DataPacket packet;
        packet.FieldDefs = declarationFields();
        packet.Rows.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i) packet.Rows.push_back(declaration(i));
        return packet;
    }
    db::ApplyResult apply(const QString &, const db::Delta &, int) override { return {}; }
};

// Folds a value into a number so that the scan cannot be optimised away.
size_t touch(const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::String: return size_t(value.toString().size());
    case rtl::VarType::Int: return size_t(value.toInt());
    case rtl::VarType::Double:
    case rtl::VarType::DateTime: return size_t(value.toDouble());
    default: return 1;
    }
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks it maps separately, such as a large row array, in hblkhd and not in
    // uordblks, so both are needed for the total in use.
    return info.uordblks + info.hblkhd;
}

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The times start at 1e9 so that the first round replaces them, and later rounds can only lower
// them. bytes is overwritten each round and keeps the last, while sink adds up over all rounds.
struct Measure {
    double load = 1e9, scan = 1e9;
    size_t bytes = 0;
    size_t sink = 0;
};

Measure plainVector()
{
    Measure m;
    for (int round = 0; round < rounds; ++round) {
        const size_t before = heapInUse();
        // Declared outside the timed work, so the rows survive for the memory reading and the
        // scan. They are freed at the end of the round, untimed and before the next baseline.
        std::vector<Row> rows;
        m.load = std::min(m.load, seconds([&] {
            rows.reserve(rowCount);
            for (int i = 0; i < rowCount; ++i) rows.push_back(declaration(i));
        }));
        m.bytes = heapInUse() - before;
        m.scan = std::min(m.scan, seconds([&] {
            for (const Row &row : rows) {
                for (const rtl::Variant &cell : row) {
                    // The cell is copied before it is read, so the plain scan pays for a variant
                    // of its own per cell.
                    const rtl::Variant value = cell;
                    m.sink += touch(value);
                }
            }
        }));
    }
    return m;
}

Measure clientDataSet()
{
    Measure m;
    // The datasets below hold a pointer to this provider, so it is declared before the loop and
    // outlives them.
    GeneratedProvider provider;
    for (int round = 0; round < rounds; ++round) {
        const size_t before = heapInUse();
        db::ClientDataSet cds;
        cds.setProvider(&provider);
        m.load = std::min(m.load, seconds([&] { cds.Open(); }));
        m.bytes = heapInUse() - before;
        // The field pointers are gathered once after the open, which keeps the walk over the field
        // collection out of the scan time.
        const QList<db::Field *> fields(cds.Fields().begin(), cds.Fields().end());
        m.scan = std::min(m.scan, seconds([&] {
            for (cds.First(); !cds.Eof(); cds.Next()) {
                for (const db::Field *field : fields) m.sink += touch(field->Value());
            }
        }));
    }
    return m;
}

// The definitions must be in place before CreateDataSet builds the empty dataset from them. Change
// logging is turned off before the first row, so its cost stays out of the result. The time does
// include generating each row and copying it into a QList.
double appendRecords()
{
    db::ClientDataSet cds;
    cds.FieldDefs() = declarationFields();
    cds.CreateDataSet();
    cds.setLogChanges(false);
    return seconds([&] {
        for (int i = 0; i < rowCount; ++i) {
            const Row row = declaration(i);
            cds.AppendRecord(QList<rtl::Variant>(row.begin(), row.end()));
        }
    });
}

} // namespace

int main()
{
    const Measure plain = plainVector();
    const Measure cds = clientDataSet();
    const double append = appendRecords();
    std::printf("rows: %d, columns: 19 (best of %d rounds)\n", rowCount, rounds);
    std::printf("load ratio (ClientDataSet from provider / vector fill): %.2f  (%.1f ms / %.1f ms)\n",
                cds.load / plain.load, cds.load * 1e3, plain.load * 1e3);
    std::printf("scan ratio (ClientDataSet fields / vector cells): %.2f  (%.1f ms / %.1f ms)\n",
                cds.scan / plain.scan, cds.scan * 1e3, plain.scan * 1e3);
    std::printf("load+scan ratio: %.2f  (goal: at most 3)\n", (cds.load + cds.scan) / (plain.load + plain.scan));
    std::printf("memory ratio: %.2f  (goal: at most 2); bytes per row: ClientDataSet %zu, vector %zu\n",
                double(cds.bytes) / double(plain.bytes), cds.bytes / rowCount, plain.bytes / rowCount);
    std::printf("append ratio (AppendRecord of every row / vector fill): %.2f  (%.1f ms)\n", append / plain.load,
                append * 1e3);
    // Both sinks cover the same rows over the same number of rounds, so a difference means the
    // dataset gave back other values than it was loaded with, and the exit code becomes 1.
    return plain.sink == cds.sink ? 0 : 1;
}
