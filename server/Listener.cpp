#include "Listener.h"

#include "rtl/Exception.h"

#include <httplib.h>

#include <cerrno>
#include <cstring>

namespace server {

Listener::Listener(AppServer &app) : m_app(app)
{
    const Settings &s = app.settings();
    if (!s.tlsCert.isEmpty())
        m_http = std::make_unique<httplib::SSLServer>(s.tlsCert.toLocal8Bit().constData(), s.tlsKey.toLocal8Bit().constData());
    else
        m_http = std::make_unique<httplib::Server>();
    if (!m_http->is_valid())
        throw rtl::Exception(QStringLiteral("The TLS certificate or key cannot be used"));
    const int threads = s.threads;
    m_http->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which lets a second
    // server bind a port in use and split the traffic between two databases.
    m_http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_http->set_tcp_nodelay(true);
    m_http->set_keep_alive_max_count(100000);
    // Short, because a stop waits for idle kept-alive connections to time out.
    m_http->set_keep_alive_timeout(2);
    m_http->set_read_timeout(300);
    m_http->set_write_timeout(300);
    m_http->set_payload_max_length(512u * 1024 * 1024);
    m_http->Post("/v1/call", [this](const httplib::Request &request, httplib::Response &response) {
        const QByteArray answer = m_app.handle(QByteArray::fromRawData(request.body.data(), qsizetype(request.body.size())),
                                               QString::fromStdString(request.remote_addr));
        response.set_content(answer.toStdString(), "application/cbor");
    });
    m_http->Get("/v1/ping", [](const httplib::Request &, httplib::Response &response) {
        response.set_content("pravel-appserver\n", "text/plain");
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
    fprintf(stderr, "pravel-appserver listening on %s (%s)\n", qPrintable(listen),
            m_app.settings().tlsCert.isEmpty() ? "http" : "https");
    m_http->listen_after_bind();
}

void Listener::stop() { m_http->stop(); }

} // namespace server
