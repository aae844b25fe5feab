// Posts each input to the application server as a request body, on a demo database, with and
// without a valid session: whatever arrives, the server answers one CBOR map and stays up.
#include "DemoServer.h"
#include "ScratchDatabase.h"

#include <QCborMap>
#include <QCborValue>
#include <cstdint>
#include <cstdlib>

namespace {

server::AppServer &appServer() { return fuzzsupport::demoServer(); }

QString adminSession()
{
    static const QString token = fuzzsupport::demoSession(QStringLiteral("ADMIN"));
    return token;
}

void expectMapAnswer(const QByteArray &body)
{
    if (!QCborValue::fromCbor(appServer().handle(body, QStringLiteral("fuzz"))).isMap()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    adminSession();
    static fuzzsupport::ScratchDatabase scratch(fuzzsupport::demoDatabase());
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    expectMapAnswer(body);
    // The same input as a request of a logged-in client, when it decodes as a map. Naming
    // another application server is left out: it would relay the session's later calls to
    // whatever address the input holds.
    QCborParserError error;
    const QCborValue decoded = QCborValue::fromCbor(body, &error);
    if (error.error != QCborError::NoError) return 0;
    QCborMap request = decoded.toMap();
    const bool relays = request.value(QStringLiteral("method")).toString().compare(QLatin1String("Set_Appserver"), Qt::CaseInsensitive) == 0;
    if (!request.isEmpty() && !relays) {
        request[QStringLiteral("session")] = adminSession();
        expectMapAnswer(QCborValue(request).toCbor());
    }
    if (scratch.written())
        scratch.wrote();
    return 0;
}
