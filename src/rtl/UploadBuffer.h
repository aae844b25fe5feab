#pragma once
// Bytes handed out piece by piece to a reader that asks for at most size * count bytes at a
// time, as libcurl's read callback does.
#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace rtl {

struct UploadBuffer {
    QByteArray data;
    qsizetype offset = 0;

    // A read callback: target is the UploadBuffer; answers the bytes copied, 0 at the end.
    static size_t read(char *buffer, size_t size, size_t count, void *target)
    {
        auto *upload = static_cast<UploadBuffer *>(target);
        const size_t n = std::min(size * count, size_t(upload->data.size() - upload->offset));
        memcpy(buffer, upload->data.constData() + upload->offset, n);
        upload->offset += qsizetype(n);
        return n;
    }
};

} // namespace rtl
