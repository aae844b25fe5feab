// Posts each input to the application server as a request body, on a demo database, with and
// without a valid session: whatever arrives, the server answers one CBOR map and stays up.
#include "AppServer.h"
#include "Demo.h"
#include "TranslationService.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

server::AppServer &appServer()
{
    static QTemporaryDir folder;
    static server::AppServer *instance = [] {
        server::Settings settings;
        settings.database = folder.filePath(QStringLiteral("fuzz.sqlite"));
        settings.keyFile = folder.filePath(QStringLiteral("fuzz.key"));
        settings.threads = 2;
        auto *s = new server::AppServer(settings);
        s->createSchema();
        server::createDemoData(*s->pool().acquire(), settings.demoPassword, server::translationServiceAddress(settings));
        return s;
    }();
    return *instance;
}

QString adminSession()
{
    static const QString token = [] {
        const QCborMap login{{QStringLiteral("op"), QStringLiteral("method")},
                             {QStringLiteral("method"), QStringLiteral("MenuLogin")},
                             {QStringLiteral("args"), QCborArray{QStringLiteral("ADMIN"), QStringLiteral("pravel")}}};
        const QCborMap answer = QCborValue::fromCbor(appServer().handle(QCborValue(login).toCbor(), QStringLiteral("fuzz"))).toMap();
        return answer.value(QStringLiteral("session")).toString();
    }();
    return token;
}

void expectMapAnswer(const QByteArray &body)
{
    if (!QCborValue::fromCbor(appServer().handle(body, QStringLiteral("fuzz"))).isMap()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
    return 0;
}
