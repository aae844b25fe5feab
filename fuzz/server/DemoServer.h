#pragma once
// The in-process application server of the server's fuzz targets: a demo database in a
// scratch folder in memory, and a session of a demo user.
#include "../MemoryFolder.h"
#include "AppServer.h"
#include "Demo.h"
#include "TranslationService.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

namespace fuzzsupport {

inline QString demoDatabase() { return memoryFolder().filePath(QStringLiteral("fuzz.sqlite")); }

inline server::AppServer &demoServer()
{
    static server::AppServer *instance = [] {
        server::Settings settings;
        settings.database = demoDatabase();
        settings.keyFile = memoryFolder().filePath(QStringLiteral("fuzz.key"));
        settings.statementSeconds = 1;
        auto *s = new server::AppServer(settings);
        s->createSchema();
        server::createDemoData(*s->pool().acquire(), settings.demoPassword, server::translationServiceAddress(settings));
        return s;
    }();
    return *instance;
}

// The token of a demo user's session (the demo password), working in `company` (0: all).
inline QString demoSession(const QString &user, int company = 0)
{
    server::AppServer &app = demoServer();
    const QCborMap login{{QStringLiteral("op"), QStringLiteral("method")},
                         {QStringLiteral("method"), QStringLiteral("MenuLogin")},
                         {QStringLiteral("args"), QCborArray{user, QStringLiteral("pravel")}}};
    const QString token = QCborValue::fromCbor(app.handle(QCborValue(login).toCbor(), QStringLiteral("fuzz")))
                              .toMap().value(QStringLiteral("session")).toString();
    const QCborMap assign{{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("AsignaEmpresa")},
                          {QStringLiteral("args"), QCborArray{QCborArray{company}}}, {QStringLiteral("session"), token}};
    app.handle(QCborValue(assign).toCbor(), QStringLiteral("fuzz"));
    return token;
}

} // namespace fuzzsupport
