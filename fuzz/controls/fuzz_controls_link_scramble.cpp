// Any text as a scrambled link parameter is unscrambled or refused with the runtime's exception;
// any text scrambled unscrambles to itself.
#include "../Tolerate.h"
#include "controls/LinkScramble.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tolerate([&] { controls::unscrambleLinkParameter(text); });
    if (controls::unscrambleLinkParameter(controls::scrambleLinkParameter(text)) != text)
        std::abort();
    return 0;
}
