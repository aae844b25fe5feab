// Any bytes as a data packet file: a client dataset refuses them with the runtime's exception or
// loads them; what it loads it saves, and the saved packet loads again and saves the same bytes.
#include "../Tolerate.h"
#include "db/ClientDataSet.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

bool load(db::ClientDataSet &dataSet, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return tolerate([&] { dataSet.LoadFromStream(buffer); });
}

QByteArray save(db::ClientDataSet &dataSet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    dataSet.SaveToStream(buffer);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    db::ClientDataSet first;
    if (!load(first, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    const QByteArray saved = save(first);
    db::ClientDataSet second;
    if (!load(second, saved) || save(second) != saved)
        std::abort();
    return 0;
}
