// Any bytes either read as a chart definition or are refused with the runtime's exception; a
// definition that reads writes back to bytes that read as the same definition.
#include "../Tolerate.h"
#include "suite/ChartLib/ChartDefinition.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using chartlib::ChartDefinition;
    ChartDefinition definition;
    if (!tolerate([&] { definition = ChartDefinition::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))); }))
        return 0;
    if (!(ChartDefinition::fromBytes(definition.toBytes()) == definition)) std::abort();
    return 0;
}
