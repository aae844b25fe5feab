#include "Listener.h"

#include "WorkerPool.h"
#include "rtl/Exception.h"

#include <QCborMap>
#include <QCborValue>
#include <httplib.h>
#include <map>

#include <cerrno>
#include <malloc.h>
#include <memory>
#include <cstring>

namespace server {

namespace {

// The address of the connection a worker thread serves, counted from its first request until
// the connection ends.
thread_local std::string servedPeer;

constexpr size_t loginBodyLimit = 64 * 1024;
constexpr int listenBacklog = 1024;

std::string errorAnswer(const QString &message)
{
    return QCborValue(QCborMap{{QStringLiteral("error"), message}}).toCbor().toStdString();
}

// Answers of this size or more leave their memory with the allocator's arena of the thread that
// wrote them; it goes back to the system once the answer is sent.
constexpr qsizetype largeAnswer = 16 * 1024 * 1024;

// The answer is sent from its own buffer, without a copy.
void sendAnswer(httplib::Response &response, const QByteArray &answer)
{
    auto bytes = std::make_shared<QByteArray>(answer);
    response.set_content_provider(
        size_t(bytes->size()), "application/cbor",
        [bytes](size_t offset, size_t length, httplib::DataSink &sink) {
            return sink.write(bytes->constData() + offset, length);
        },
        [bytes](bool) mutable {
            const bool large = bytes->size() >= largeAnswer;
            *bytes = QByteArray();
            if (large)
                malloc_trim(0);
        });
}

// Reads the body up to the limit; a longer one is answered 413 and the connection closed.
bool readBody(const httplib::ContentReader &content, size_t limit, std::string &body, httplib::Response &response)
{
    bool tooLarge = false;
    content([&](const char *data, size_t length) {
        tooLarge = body.size() + length > limit;
        if (!tooLarge)
            body.append(data, length);
        return !tooLarge;
    });
    if (!tooLarge)
        return true;
    response.status = 413;
    response.set_header("Connection", "close");
    response.set_content(errorAnswer(QStringLiteral("La solicitud es demasiado grande")), "application/cbor");
    return false;
}

} // namespace

// Connections of one client address served at once.
class Listener::ClientConnections {
public:
    explicit ClientConnections(int limit) : m_limit(limit) {}

    bool admit(const std::string &peer)
    {
        if (!servedPeer.empty())
            return true;
        std::lock_guard lock(m_mutex);
        int &count = m_counts[peer];
        if (count >= m_limit)
            return false;
        ++count;
        servedPeer = peer;
        return true;
    }

    void connectionEnded()
    {
        if (servedPeer.empty())
            return;
        std::lock_guard lock(m_mutex);
        if (--m_counts[servedPeer] <= 0)
            m_counts.erase(servedPeer);
        servedPeer.clear();
    }

private:
    const int m_limit;
    std::mutex m_mutex;
    std::map<std::string, int> m_counts;
};

Listener::Listener(AppServer &app) : m_app(app), m_clients(std::make_unique<ClientConnections>(app.settings().connectionsPerClient))
{
    const Settings &s = app.settings();
    if (!s.tlsCert.isEmpty())
        m_http = std::make_unique<httplib::SSLServer>(s.tlsCert.toLocal8Bit().constData(), s.tlsKey.toLocal8Bit().constData());
    else
        m_http = std::make_unique<httplib::Server>();
    if (!m_http->is_valid())
        throw rtl::Exception(QStringLiteral("The TLS certificate or key cannot be used"));
    const int threads = s.threads;
    m_http->new_task_queue = [this, threads] {
        m_workers = new WorkerPool(threads, [this] { m_clients->connectionEnded(); });
        return m_workers;
    };
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which lets a second
    // server bind a port in use and split the traffic between two databases.
    m_http->set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        m_socket = sock;
    });
    m_http->set_tcp_nodelay(true);
    // A connection closed after so many calls makes its client connect again: rarely.
    m_http->set_keep_alive_max_count(100000);
    // Short, because a stop waits for idle kept-alive connections to time out, and an idle
    // connection holds a thread.
    m_http->set_keep_alive_timeout(2);
    m_http->set_read_timeout(10);
    m_http->set_write_timeout(60);
    const size_t requestLimit = size_t(s.maxRequestMb) * 1024 * 1024;
    m_http->set_payload_max_length(requestLimit);
    m_http->Post("/v1/call", [this, requestLimit](const httplib::Request &request, httplib::Response &response,
                                                  const httplib::ContentReader &content) {
        if (!m_clients->admit(request.remote_addr)) {
            response.status = 503;
            response.set_header("Connection", "close");
            response.set_content(errorAnswer(QStringLiteral("Demasiadas conexiones desde esta dirección: intente de nuevo")),
                                 "application/cbor");
            return;
        }
        // A body larger than a login's is read only for a live session.
        const std::string token = request.get_header_value("X-Pravel-Session");
        bool known = false;
        try {
            known = !token.empty() && m_app.knowsSession(QString::fromStdString(token));
        } catch (const rtl::Exception &e) {
            response.set_content(errorAnswer(e.message()), "application/cbor");
            return;
        }
        const size_t limit = known ? requestLimit : loginBodyLimit;
        std::string body;
        if (!readBody(content, limit, body, response))
            return;
        const QByteArray answer = m_app.handle(QByteArray::fromRawData(body.data(), qsizetype(body.size())),
                                               QString::fromStdString(request.remote_addr));
        // With connections waiting for a thread, this one makes room after its answer.
        if (m_workers && m_workers->busy())
            response.set_header("Connection", "close");
        sendAnswer(response, answer);
    });
    // The translation service reads documents only: no session, and no body larger than a login's.
    m_http->Post("/SKWsUlmet.svc/soap", [this](const httplib::Request &request, httplib::Response &response,
                                               const httplib::ContentReader &content) {
        if (!m_clients->admit(request.remote_addr)) {
            response.status = 503;
            response.set_header("Connection", "close");
            return;
        }
        std::string body;
        if (!readBody(content, loginBodyLimit, body, response))
            return;
        int status = 200;
        const QByteArray answer = m_app.handleSoap(QByteArray::fromRawData(body.data(), qsizetype(body.size())),
                                                   QString::fromStdString(request.remote_addr), status);
        response.status = status;
        response.set_content(answer.toStdString(), "text/xml; charset=utf-8");
    });
    m_http->Get("/v1/ping", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("pravel-appserver\n", "text/plain");
    });
    // For a balancer or a monitor: 200 only while the database answers.
    m_http->Get("/v1/health", [this](const httplib::Request &, httplib::Response &response) {
        const bool answers = m_app.databaseAnswers();
        response.status = answers ? 200 : 503;
        response.set_content(answers ? "ok\n" : "database unavailable\n", "text/plain");
    });
}

Listener::~Listener() = default;

void Listener::run()
{
    const QString listen = m_app.settings().listen;
    const int colon = int(listen.lastIndexOf(u':'));
    QString host = colon < 0 ? listen : listen.left(colon);
    const int port = colon < 0 ? 8211 : listen.mid(colon + 1).toInt();
    host.remove(u'[').remove(u']');
    if (!m_http->bind_to_port(host.toStdString().c_str(), port))
        throw rtl::Exception(QStringLiteral("Cannot listen on %1: %2").arg(listen, QString::fromLocal8Bit(strerror(errno))));
    // The library's queue of connections not yet accepted holds five: clients that connect
    // together while the accepting thread waits for a core would be dropped and try again only a
    // second later. Listening again on the bound socket makes the queue longer.
    ::listen(m_socket, listenBacklog);
    fprintf(stderr, "pravel-appserver listening on %s (%s)\n", qPrintable(listen),
            m_app.settings().tlsCert.isEmpty() ? "http" : "https");
    m_http->listen_after_bind();
}

void Listener::stop() { m_http->stop(); }

} // namespace server
