#pragma once
// A provider over a table held in memory: open answers every row, apply writes the delta by
// key and rejects rows whose original values no longer match the table (or that a test marks).
#include "db/ClientDataSet.h"

#include <functional>

namespace dbtest {

class MemoryProvider : public db::Provider {
public:
    db::DataPacket Table;
    // Marks a delta row as rejected with the message returned (empty: accepted).
    std::function<QString(const db::DeltaRow &)> Reject;
    int Opens = 0;
    std::vector<db::Delta> Applied;

    db::DataPacket open(const QString &commandText, const db::Params &params) override;
    db::ApplyResult apply(const QString &commandText, const db::Delta &delta, int maxErrors) override;

    // Position of the row whose key (first column) is key, -1 when absent.
    int find(const rtl::Variant &key) const;
};

// Columns COD (integer key), NOM (text 20), FEC (date), IMP (float), and rows 1..count named
// "Name<i>".
db::DataPacket SampleTable(int count);

} // namespace dbtest
