#include "AppServer.h"

#include "Call.h"
#include "Methods.h"
#include "PgDatabase.h"
#include "Providers.h"
#include "Schema.h"
#include "rpc/CborInput.h"
#include "rpc/Client.h"
#include "rtl/Exception.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QUrl>
#include <cstdio>

namespace server {

static QByteArray encoded(const QCborMap &map) { return QCborValue(map).toCbor(); }

const Session &Call::requireSession() const
{
    if (!session)
        throw rtl::Exception(QStringLiteral("Sesión no válida o vencida: inicie sesión de nuevo"));
    return *session;
}

AppServer::AppServer(Settings settings)
    : m_settings(std::move(settings)), m_pool(m_settings.database), m_secrets(m_settings.keyFile),
      m_outbox(m_pool, m_settings.smtp)
{
}

AppServer::~AppServer() { m_outbox.stop(); }

void AppServer::createSchema()
{
    auto db = m_pool.acquire();
    inTransaction(*db, [&] {
        for (const QString &statement : createStatements(db->engine()))
            db->executeScript(statement);
    });
    if (auto *pg = dynamic_cast<PgDatabase *>(&*db); pg && pg->isSuperuser())
        fprintf(stderr, "pravel-appserver: warning: the PostgreSQL role is a superuser or bypasses row security, so "
                        "clients' reads are not limited to their companies; run the server as an ordinary role "
                        "that owns its tables\n");
}

bool AppServer::isThisServer(const QString &address) const
{
    if (address.trimmed().isEmpty())
        return true;
    const QUrl target(rpc::Client(address).url());
    const QUrl self(rpc::Client(m_settings.listen).url());
    if (target.port() != self.port())
        return false;
    static const QStringList local{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("::1"),
                                   QStringLiteral("0.0.0.0")};
    const QString host = target.host().toLower();
    return host == self.host().toLower() || local.contains(host) || host == QHostInfo::localHostName().toLower();
}

QByteArray AppServer::dispatch(Call &call, const QCborMap &request, QString &what)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    const QString method = request.value(QStringLiteral("method")).toString();
    what = op == QLatin1String("method") ? method : op + QLatin1Char(':') + request.value(QStringLiteral("provider")).toString();
    if (op == QLatin1String("connect")) { // what a connection checks before any login
        what = op;
        return encoded({{QStringLiteral("server"), QStringLiteral("pravel-appserver")}, {QStringLiteral("version"), serverVersion()}});
    }
    // A module in the local-server mode names the application server before it logs in: this
    // server then serves the session itself, as there is no session to relay yet.
    if (op == QLatin1String("method") && method.compare(QLatin1String("Set_Appserver"), Qt::CaseInsensitive) == 0
        && request.value(QStringLiteral("session")).toString().isEmpty())
        return encoded({{QStringLiteral("result"), rpc::toCbor(rtl::Variant())}, {QStringLiteral("args"), request.value(QStringLiteral("args"))}});
    if (!(op == QLatin1String("method") && isLoginMethod(method))) {
        call.session = findSession(call.db, request.value(QStringLiteral("session")).toString(), m_settings.sessionHours);
        call.requireSession();
        call.logUser = call.session->user;
        call.db.setDateFormat(call.session->dateFormat);
        // A session that named another application server is served by it.
        if (!request.value(QStringLiteral("relayed")).toBool() && !isThisServer(call.session->appServer)
            && method.compare(QLatin1String("Set_Appserver"), Qt::CaseInsensitive) != 0) {
            QCborMap relayed = request;
            relayed[QStringLiteral("relayed")] = true;
            rpc::Client upstream(call.session->appServer);
            what += QStringLiteral(" (relayed)");
            return upstream.post(encoded(relayed));
        }
    }
    if (op == QLatin1String("method")) {
        const Method *m = findMethod(method);
        if (!m)
            throw rtl::Exception(QStringLiteral("El método %1 no existe en el servidor").arg(method));
        rtl::VariantList args = rpc::listFromCbor(request.value(QStringLiteral("args")));
        const rtl::Variant result = (*m)(call, args);
        QCborMap answer{{QStringLiteral("result"), rpc::toCbor(result)}, {QStringLiteral("args"), rpc::toCbor(args)}};
        if (!call.issuedToken.isEmpty())
            answer[QStringLiteral("session")] = call.issuedToken;
        return encoded(answer);
    }
    const QString provider = request.value(QStringLiteral("provider")).toString();
    const QString sql = request.value(QStringLiteral("sql")).toString();
    if (op == QLatin1String("open")) {
        QList<rpc::Param> params;
        for (const QCborValue &p : request.value(QStringLiteral("params")).toArray())
            params.append(rpc::paramFromCbor(p));
        return openProvider(call, provider, sql, params);
    }
    if (op == QLatin1String("apply")) {
        QList<rpc::Change> changes;
        for (const QCborValue &c : request.value(QStringLiteral("delta")).toArray())
            changes.append(rpc::changeFromCbor(c));
        const QCborValue maxErrors = request.value(QStringLiteral("maxErrors"));
        return encoded(applyProvider(call, provider, sql, changes, maxErrors.isInteger() ? int(maxErrors.toInteger()) : -1));
    }
    throw rtl::Exception(QStringLiteral("Operación desconocida: %1").arg(op));
}

QByteArray AppServer::handle(const QByteArray &body, const QString &peer)
{
    QElapsedTimer timer;
    timer.start();
    QString what = QStringLiteral("?"), user, outcome = QStringLiteral("ok");
    QByteArray answer;
    try {
        const std::optional<QCborValue> request = rpc::decodeCbor(body);
        if (!request || !request->isMap())
            throw rtl::Exception(QStringLiteral("Solicitud mal formada"));
        auto db = m_pool.acquire();
        Call call{*db, m_settings, m_secrets, m_outbox, peer, std::nullopt, {}, {}};
        try {
            answer = dispatch(call, request->toMap(), what);
        } catch (...) {
            user = call.logUser;
            throw;
        }
        user = call.logUser;
    } catch (const std::exception &e) {
        const auto *ours = dynamic_cast<const rtl::Exception *>(&e);
        const QString message = ours ? ours->message() : QString::fromUtf8(e.what());
        answer = encoded({{QStringLiteral("error"), message}});
        outcome = QStringLiteral("error: ") + QString(message).replace(u'\n', u' ').replace(u'\r', u' ');
    }
    fprintf(stderr, "%s %s call=%s user=%s ms=%lld %s\n",
            qPrintable(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)), qPrintable(peer), qPrintable(what),
            qPrintable(user.isEmpty() ? QStringLiteral("-") : user), qint64(timer.elapsed()), qPrintable(outcome));
    return answer;
}

} // namespace server
