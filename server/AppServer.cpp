/*
 * Turns one request body into one answer body and one log line. A CBOR request enters through
 * handle, which takes a pooled connection, builds the Call and passes both to dispatch; that finds
 * the session, relays the request if the session belongs to another server, and otherwise runs a
 * method or opens or applies a provider. Errors travel as exceptions up to handle, which turns
 * them into an error answer. SOAP requests take a separate path without a session. The pool is
 * shared by all of these, and the tokens lately found live are kept under a mutex.
 */
#include "AppServer.h"

#include "Call.h"
#include "Methods.h"
#include "Options.h"
#include "PgDatabase.h"
#include "TranslationService.h"
#include "PgSecurity.h"
#include "Providers.h"
#include "SchemaVersions.h"
#include "rpc/CborInput.h"
#include "rpc/Client.h"
#include "rtl/Exception.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QUrl>
#include <cstdio>

namespace server {

static QByteArray encoded(const QCborMap &map) { return QCborValue(map).toCbor(); }

// A logged text stays on its line whatever a client put in it.
static QString printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A newline is written as \x0a. The 2 is a minimum width, so the line separator U+2028
        // comes out whole as \x2028.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

static void logCall(const QString &peer, const QString &what, const QString &user, qint64 ms, const QString &outcome)
{
    // An empty user is logged as "-", so the fields keep their places on the line.
    fprintf(stderr, "%s %s call=%s user=%s ms=%lld %s\n",
            qPrintable(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)), qPrintable(printable(peer)),
            qPrintable(printable(what)), qPrintable(printable(user.isEmpty() ? QStringLiteral("-") : user)), ms,
            qPrintable(printable(outcome)));
}

// One CBOR map and nothing after it.
static QCborMap requestMap(const QByteArray &body)
{
    // Serves for client requests and for the answers of a relayed call; dispatch replaces this
    // message in the second case.
    const std::optional<QCborValue> request = rpc::decodeCbor(body);
    if (!request || !request->isMap())
        throw rtl::Exception(QStringLiteral("Solicitud mal formada"));
    return request->toMap();
}

const Session &Call::requireSession() const
{
    // The session stays empty for login methods, and when findSession finds none. The reference
    // returned points into this Call and lasts no longer than it.
    if (!session)
        throw rtl::Exception(QStringLiteral("Sesión no válida o vencida: inicie sesión de nuevo"));
    return *session;
}

// The pool, the secrets and the outbox read m_settings, not the moved-from parameter, and the
// outbox also takes the pool. This relies on the declaration order in the header: m_settings
// first, then m_pool, with m_outbox after both.
AppServer::AppServer(Settings settings)
    : m_settings(std::move(settings)), m_pool(storageOf(m_settings)), m_secrets(m_settings.keyFile),
      m_outbox(m_pool, m_settings.smtp)
{
}

AppServer::~AppServer() { m_outbox.stop(); }

void AppServer::createSchema()
{
    auto db = m_pool.acquire();
    // The schema is upgraded before the roles are dealt with, so that grants and policies are set
    // on the tables of the current version.
    upgradeSchema(*db);
    // The cast gives null for a database other than PostgreSQL, and the role steps are then
    // skipped.
    if (auto *pg = dynamic_cast<PgDatabase *>(&*db)) {
        pg->secureTables();
        const QString problems = pg->securityProblems();
        if (!problems.isEmpty())
            throw rtl::Exception(QStringLiteral("PostgreSQL no aísla las consultas de los clientes: %1. Un superusuario "
                                                "debe ejecutar en la base de datos lo que muestra pravel-appserver "
                                                "--print-pg-setup (docs/server.md)").arg(problems));
    }
}

QString AppServer::postgresSetup()
{
    const auto db = m_pool.acquire();
    auto *pg = dynamic_cast<PgDatabase *>(&*db);
    if (!pg)
        throw rtl::Exception(QStringLiteral("--print-pg-setup needs a postgresql:// database"));
    return pgAdministratorScript(pg->ownerRole(), pg->clientRole());
}

// Both addresses go through rpc::Client, so they are compared in the same normalized form. The
// port must match first: with a listener on port 9000, localhost:9000 is this server and
// localhost:9001 is not.
bool Call::isThisServer(const QString &address) const
{
    if (address.trimmed().isEmpty())
        return true;
    const QUrl target(rpc::Client(address).url());
    const QUrl self(rpc::Client(settings.listen).url());
    if (target.port() != self.port())
        return false;
    // With the port equal, these names count as this server whatever host settings.listen holds.
    static const QStringList local{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("::1"),
                                   QStringLiteral("0.0.0.0")};
    const QString host = target.host().toLower();
    return host == self.host().toLower() || local.contains(host) || host == QHostInfo::localHostName().toLower();
}

QByteArray AppServer::dispatch(Call &call, const QCborMap &request, QString &what)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    const QString method = request.value(QStringLiteral("method")).toString();
    // Set before anything below can throw, so that handle logs what was asked even when it fails.
    // A method is logged by its name, other operations as "open:" and the provider.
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
    // Past this point only a login method goes on without a session; an unknown operation is
    // refused for its missing session before its name is looked at.
    if (!(op == QLatin1String("method") && isLoginMethod(method))) {
        call.session = findSession(call.db, request.value(QStringLiteral("session")).toString(), m_settings.sessionHours);
        call.requireSession();
        // Stored before the blocked check, so that a blocked user's refused call is still logged
        // under that user.
        call.logUser = call.session->user;
        if (call.session->blocked)
            throw rtl::Exception(call.session->blockedMessage);
        // The connection comes from a pool and may have served a session with another date format,
        // so the format is set for each call that has a session.
        call.db.setDateFormat(call.session->dateFormat);
        // A session that named another application server is served by it.
        if (!request.value(QStringLiteral("relayed")).toBool() && !call.isThisServer(call.session->appServer)
            && method.compare(QLatin1String("Set_Appserver"), Qt::CaseInsensitive) != 0) {
            QCborMap relayed = request;
            // The mark makes the receiving server handle the request itself, which ends the relay
            // after one hop even if the two servers disagree on whose address it is. Set_Appserver
            // is never relayed, so a session can still change its server when the one it names is
            // down.
            relayed[QStringLiteral("relayed")] = true;
            rpc::Client upstream(call.session->appServer);
            upstream.setSession(request.value(QStringLiteral("session")).toString());
            // Added before the post, so that a failed relay is logged as one.
            what += QStringLiteral(" (relayed)");
            const QByteArray answer = upstream.post(encoded(relayed));
            try {
                // Decoded only to check its shape; the client gets the upstream bytes unchanged.
                // An upstream error answer is a map as well and passes through.
                requestMap(answer);
            } catch (const rtl::Exception &) {
                throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no dio una respuesta válida")
                                         .arg(call.session->appServer));
            }
            return answer;
        }
    }
    if (op == QLatin1String("method")) {
        const Method *m = findMethod(method);
        if (!m)
            throw rtl::Exception(QStringLiteral("El método %1 no existe en el servidor").arg(method));
        rtl::VariantList args = rpc::listFromCbor(request.value(QStringLiteral("args")));
        // The method may change args in place, so they are encoded after the call and sent back
        // beside the result.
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
        // A missing or non-array "params" reads as an empty array, so the provider opens without
        // parameters; "delta" below works the same way.
        for (const QCborValue &p : request.value(QStringLiteral("params")).toArray())
            params.append(rpc::paramFromCbor(p));
        return openProvider(call, provider, sql, params);
    }
    if (op == QLatin1String("apply")) {
        QList<rpc::Change> changes;
        for (const QCborValue &c : request.value(QStringLiteral("delta")).toArray())
            changes.append(rpc::changeFromCbor(c));
        const QCborValue maxErrors = request.value(QStringLiteral("maxErrors"));
        // A missing or non-integer maxErrors becomes -1.
        return encoded(applyProvider(call, provider, sql, changes, maxErrors.isInteger() ? int(maxErrors.toInteger()) : -1));
    }
    throw rtl::Exception(QStringLiteral("Operación desconocida: %1").arg(op));
}

bool AppServer::databaseAnswers()
{
    // Covers both getting a connection and reading the table, so either failure is logged and
    // answered with false.
    try {
        auto db = m_pool.acquire();
        db->query(QStringLiteral("SELECT COUNT(*) FROM PV_VERSI"), {});
        return true;
    } catch (const std::exception &e) {
        fprintf(stderr, "%s health: the database does not answer: %s\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODateWithMs)), e.what());
        return false;
    }
}

void AppServer::reload()
{
    m_pool.dropIdle();
    m_outbox.readPassword();
    fprintf(stderr, "pravel-appserver reloaded: database connections reopened, SMTP password read again\n");
}

bool AppServer::knowsSession(const QString &token)
{
    constexpr qint64 keptMs = 10000;
    constexpr qsizetype maxKept = 10000;
    // A steady clock, so a change of the system time neither stretches nor cuts the time a token
    // is kept.
    const qint64 now = QDeadlineTimer::current().deadline();
    // The digest is the key, so the table holds no usable tokens.
    const QString digest = tokenDigest(token);
    {
        // The lock is released before the database lookup, so a slow one does not hold up other
        // threads. Two threads may then look up the same token, and the second insert just
        // overwrites the first.
        std::lock_guard lock(m_knownMutex);
        const auto it = m_knownUntil.constFind(digest);
        if (it != m_knownUntil.cend() && *it > now)
            return true;
    }
    auto db = m_pool.acquire();
    // Failed lookups are not kept: a token that becomes valid is seen at once.
    if (!findSession(*db, token, m_settings.sessionHours))
        return false;
    std::lock_guard lock(m_knownMutex);
    // Expired entries are not removed one by one; at 10000 the whole table is emptied, which costs
    // the live tokens one more lookup each.
    if (m_knownUntil.size() >= maxKept)
        m_knownUntil.clear();
    // A token found at 50000 is answered from the table up to 59999 and looked up again from
    // 60000.
    m_knownUntil.insert(digest, now + keptMs);
    return true;
}

QByteArray AppServer::handle(const QByteArray &body, const QString &peer)
{
    QElapsedTimer timer;
    timer.start();
    QString what = QStringLiteral("?"), user, outcome = QStringLiteral("ok");
    QByteArray answer;
    try {
        // Decoded before a connection is taken, so a malformed body does not occupy one; its log
        // line keeps "?" as the call.
        const QCborMap request = requestMap(body);
        auto db = m_pool.acquire();
        Call call{*db, m_settings, m_secrets, m_outbox, peer, std::nullopt, {}, {}};
        // The outer handler cannot see call, so the user is copied out here before the exception
        // unwinds it.
        try {
            answer = dispatch(call, request, what);
        } catch (...) {
            user = call.logUser;
            throw;
        }
        user = call.logUser;
    } catch (const std::exception &e) {
        // rtl::Exception carries its text as a QString; for other exceptions what() is read as
        // UTF-8.
        const auto *ours = dynamic_cast<const rtl::Exception *>(&e);
        const QString message = ours ? ours->message() : QString::fromUtf8(e.what());
        answer = encoded({{QStringLiteral("error"), message}});
        outcome = QStringLiteral("error: ") + message;
    }
    logCall(peer, what, user, timer.elapsed(), outcome);
    return answer;
}

QByteArray AppServer::handleSoap(const QByteArray &body, const QString &peer, int &status)
{
    QElapsedTimer timer;
    timer.start();
    // Gets the pool rather than a connection, and no Call is built, so the log line shows "-" as
    // the user.
    const SoapAnswer answer = answerTranslationRequest(m_pool, body);
    logCall(peer, QStringLiteral("soap:") + answer.operation, QString(), timer.elapsed(), answer.outcome);
    status = answer.status;
    return answer.body;
}

} // namespace server
