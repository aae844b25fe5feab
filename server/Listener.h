#pragma once
// The HTTP side: POST /v1/call on a thread pool with keep-alive, over TLS when given a
// certificate.
#include "AppServer.h"

#include <memory>

namespace httplib {
class Server;
}

namespace server {

class WorkerPool;

class Listener {
public:
    explicit Listener(AppServer &app);
    ~Listener();
    // Serves until stop(); raises when the address cannot be bound.
    void run();
    void stop();

private:
    class ClientConnections;

    AppServer &m_app;
    std::unique_ptr<ClientConnections> m_clients;
    WorkerPool *m_workers = nullptr; // owned by the HTTP server
    std::unique_ptr<httplib::Server> m_http;
    int m_socket = -1; // the listening socket
};

} // namespace server
