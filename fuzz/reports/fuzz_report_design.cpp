// Any bytes either read as a report design or are refused with the runtime's exception; a design
// that reads writes back to bytes that read as the same design.
#include "../Tolerate.h"
#include "reports/engine/Design.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace reports::engine;
    Design design;
    if (!tolerate([&] { design = designFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))); }))
        return 0;
    if (!(designFromBytes(designToBytes(design)) == design)) std::abort();
    return 0;
}
