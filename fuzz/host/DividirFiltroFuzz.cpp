// Any host filter must end, and the condition kept must be one of its own item texts.
#include "host/DividirFiltro.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 2 * 32767) return 0; // the host's filters are at most 32,767 characters
    const QString filter = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QString condition = host::DividirFiltro(filter);
    if (!condition.isEmpty()
        && (!condition.startsWith(QLatin1String("AND"), Qt::CaseInsensitive) || !filter.contains(condition)))
        std::abort();
    return 0;
}
