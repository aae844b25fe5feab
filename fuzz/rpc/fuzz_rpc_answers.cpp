// Any bytes as the answer of an open, a method and an apply, read as the client reads them:
// each is read or refused with the runtime's exception, without allocating beyond bounds.
#include "../Tolerate.h"
#include "rpc/Answers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const rtl::Exception invalid(QStringLiteral("invalid"));
    tolerate([&] { rpc::decodeOpenAnswer(body, invalid); });
    QCborMap answer;
    if (!tolerate([&] { answer = rpc::decodeCallAnswer(body, invalid); }))
        return 0;
    rtl::VariantList args{1, QStringLiteral("a"), rtl::Variant::null()};
    tolerate([&] { rpc::methodResult(answer, args); });
    tolerate([&] { rpc::applyErrors(answer); });
    return 0;
}
