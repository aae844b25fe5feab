/*
 * Listens on a loopback port and serves connections one at a time from a background thread. The
 * constructor opens the port and starts the thread, which passes each accepted connection to
 * answer and then closes it. The destructor stops the thread before closing the listener.
 */
#include "CannedServer.h"

#include <QString>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CannedServer::CannedServer(std::optional<QByteArray> answer) : m_answer(std::move(answer))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
    ::listen(m_listener, 4);
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

CannedServer::~CannedServer()
{
    // Set before the join; an idle loop notices it within the 50 ms poll timeout.
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

QString CannedServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

void CannedServer::serve()
{
    while (!m_stopping) {
        pollfd ready{m_listener, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

// Reads the head and the body the head announces, then answers (or not) and closes.
void CannedServer::answer(int connection)
{
    QByteArray request;
    char buffer[4096];
    qsizetype headEnd = -1;
    qsizetype bodyLength = 0;
    // The 4 covers the blank line ending the head: headEnd 100 and a 20-byte body need 124 bytes.
    while (headEnd < 0 || request.size() < headEnd + 4 + bodyLength) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, got);
        if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
            const qsizetype field = request.toLower().indexOf("content-length:");
            // 15 is the length of "content-length:"; without that field the body counts as empty.
            if (field >= 0 && field < headEnd)
                bodyLength = request.mid(field + 15, request.indexOf("\r\n", field) - field - 15).trimmed().toLongLong();
        }
    }
    if (!m_answer)
        return;
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(m_answer->size()) + "\r\n\r\n" + *m_answer;
    ::send(connection, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
}
