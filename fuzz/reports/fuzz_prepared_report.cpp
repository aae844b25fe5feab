// Any bytes either open as a prepared report, as a file a user opens in the preview window, or
// are refused with the runtime's exception.
#include "../Tolerate.h"
#include "reports/engine/PreparedReport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tolerate([&] { reports::engine::PreparedReport::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))); });
    return 0;
}
