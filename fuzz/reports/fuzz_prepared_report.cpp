// Any bytes either open as a prepared report or are refused with a message, as a file a user
// opens in the preview window.
#include "reports/engine/PreparedReport.h"

#include "rtl/Exception.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        reports::engine::PreparedReport::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const rtl::Exception &) {
    }
    return 0;
}
