/*
 * Serves a client data set from a table in memory and resolves the deltas it sends back. apply
 * judges each delta row against Table as it stood before the call, gathers the refusals and writes
 * the accepted rows into a copy, which replaces Table if few enough rows were refused. Opens and
 * Applied record the calls, including those whose delta was not committed.
 */
#include "MemoryProvider.h"

namespace dbtest {

db::DataPacket MemoryProvider::open(const QString &, const db::Params &)
{
    ++Opens;
    return Table;
}

static int findIn(const db::DataPacket &packet, const rtl::Variant &key)
{
    for (size_t i = 0; i < packet.Rows.size(); ++i) {
        if (packet.Rows[i][0] == key) return int(i);
    }
    return -1;
}

int MemoryProvider::find(const rtl::Variant &key) const
{
    return findIn(Table, key);
}

db::ApplyResult MemoryProvider::apply(const QString &, const db::Delta &delta, int maxErrors)
{
    Applied.push_back(delta);
    db::ApplyResult result;
    db::DataPacket written = Table;
    for (size_t i = 0; i < delta.Rows.size(); ++i) {
        const db::DeltaRow &row = delta.Rows[i];
        // An insert has its key in the new values; the other kinds use the old ones, so a row
        // whose key is being changed is still found.
        const rtl::Variant key = row.Kind == db::ukInsert ? row.NewValues[0] : row.OldValues[0];
        const int at = find(key);
        QString message = Reject ? Reject(row) : QString();
        if (message.isEmpty() && row.Kind != db::ukInsert && (at < 0 || Table.Rows[size_t(at)] != row.OldValues))
            message = QStringLiteral("Row changed by another user");
        if (!message.isEmpty()) {
            result.Errors.push_back({int(i), message, at >= 0 ? Table.Rows[size_t(at)] : std::vector<rtl::Variant>{}});
            continue;
        }
        // Looked up again in written, because a delete earlier in the delta shifts the rows after
        // it and at is an index into Table.
        const int target = findIn(written, key);
        switch (row.Kind) {
        case db::ukInsert: written.Rows.push_back(row.NewValues); break;
        case db::ukDelete: written.Rows.erase(written.Rows.begin() + target); break;
        case db::ukModify:
            for (size_t c = 0; c < row.NewValues.size(); ++c) {
                // An empty new value leaves the column as it was.
                if (!row.NewValues[c].isEmpty()) written.Rows[size_t(target)][c] = row.NewValues[c];
            }
            break;
        }
    }
    // A negative maxErrors allows any number of errors; with 0, one refused row discards the whole
    // delta.
    result.Committed = maxErrors < 0 || int(result.Errors.size()) <= maxErrors;
    if (result.Committed) Table = written;
    return result;
}

db::DataPacket SampleTable(int count)
{
    db::DataPacket packet;
    packet.FieldDefs.Add(QStringLiteral("COD"), db::ftInteger, 0, true).InKey = true;
    packet.FieldDefs.Add(QStringLiteral("NOM"), db::ftString, 20);
    packet.FieldDefs.Add(QStringLiteral("FEC"), db::ftDate);
    packet.FieldDefs.Add(QStringLiteral("IMP"), db::ftFloat);
    // Row 2 is 2, "Name2", 2 January 2024, 3.0. As i is also the day of January, count must not
    // exceed 31.
    for (int i = 1; i <= count; ++i) {
        packet.Rows.push_back({rtl::Variant(i), rtl::Variant(QStringLiteral("Name%1").arg(i)),
                               rtl::Variant(rtl::DateTime::encode(2024, 1, i)), rtl::Variant(i * 1.5)});
    }
    return packet;
}

} // namespace dbtest
