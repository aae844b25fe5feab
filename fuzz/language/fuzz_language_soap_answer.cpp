// Any bytes as the translation service's answer to each operation: read or refused with the
// runtime's exception (a fault's text included).
#include "../Tolerate.h"
#include "language/SoapEnvelope.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray envelope(reinterpret_cast<const char *>(data), qsizetype(size));
    tolerate([&] { language::ReadTranslateResponse(envelope); });
    tolerate([&] { language::ReadDiccionarioResponse(envelope); });
    tolerate([&] { language::ReadGetEspecificactionByLenguageResponse(envelope); });
    tolerate([&] { language::ReadTranslateByAPIResponse(envelope); });
    return 0;
}
