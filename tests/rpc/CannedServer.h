#pragma once
// A loopback HTTP server that gives every request the same answer body, or drops the connection
// without answering: what a faulty or hostile application server can do to the client.
#include <QByteArray>
#include <atomic>
#include <optional>
#include <thread>

class CannedServer {
public:
    // No answer: the connection is closed once the request has arrived.
    explicit CannedServer(std::optional<QByteArray> answer);
    ~CannedServer();
    CannedServer(const CannedServer &) = delete;
    CannedServer &operator=(const CannedServer &) = delete;

    // "127.0.0.1:PORT"
    QString address() const;

private:
    void serve();
    void answer(int connection);

    std::optional<QByteArray> m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};
