// Any text as the Filter of a dataset with a field of each kind: refused with the runtime's
// exception, or every row is tested against it.
#include "../Tolerate.h"
#include "db/ClientDataSet.h"

#include <cstdint>

namespace {

db::ClientDataSet &sample()
{
    // Built on the first input and never deleted, so all inputs share one dataset and its rows are
    // not rebuilt.
    static db::ClientDataSet *dataSet = [] {
        auto *ds = new db::ClientDataSet;
        ds->FieldDefs().Add(QStringLiteral("NOM"), db::ftString, 20);
        ds->FieldDefs().Add(QStringLiteral("COD"), db::ftInteger);
        ds->FieldDefs().Add(QStringLiteral("SUE"), db::ftFloat);
        ds->FieldDefs().Add(QStringLiteral("FEC"), db::ftDateTime);
        ds->FieldDefs().Add(QStringLiteral("ACT"), db::ftBoolean);
        ds->CreateDataSet();
        ds->AppendRecord({QStringLiteral("PEÑA"), 1, 1500.5, rtl::DateTime(45352.5), true});
        ds->AppendRecord({QStringLiteral(""), -7, -0.0, rtl::DateTime(0.0), false});
        // A row of nulls makes a filter meet a null in whichever field it names.
        ds->AppendRecord({rtl::Variant::null(), rtl::Variant::null(), rtl::Variant::null(), rtl::Variant::null(),
                          rtl::Variant::null()});
        return ds;
    }();
    return *dataSet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    db::ClientDataSet &ds = sample();
    const QString filter = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // A filter refused here skips the walk; one that is accepted may still be refused on a row,
    // hence the second tolerate.
    if (tolerate([&] { ds.setFilter(filter); ds.setFiltered(true); })) {
        tolerate([&] {
            for (ds.First(); !ds.Eof(); ds.Next()) {
            }
        });
    }
    // The next input gets this same dataset, so the filter is switched off and emptied even after
    // a refusal.
    ds.setFiltered(false);
    ds.setFilter(QString());
    return 0;
}
