// Any bytes either read as a report design or are refused with a message; a design that reads
// writes back to bytes that read as the same design.
#include "reports/engine/Design.h"

#include "rtl/Exception.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace reports::engine;
    Design design;
    try {
        design = designFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const rtl::Exception &) {
        return 0;
    }
    const QByteArray bytes = designToBytes(design);
    if (!(designFromBytes(bytes) == design)) std::abort();
    return 0;
}
