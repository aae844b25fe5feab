#pragma once
// A connection to a test server logged in as the module's start-up does it (ProgramLogin for
// company 1), for tests and benchmarks that use the module's datasets without its window.
#include "data/SDCOMConnection.h"
#include "support/TestServer.h"

#include <memory>

namespace testsupport {

// Points the connection at the server and logs it in; answers the login's code.
int ProgramLogin(data::SDCOMConnection &connection, const TestServer &server, const QString &user);
// A new connection to server, logged in as user (nullptr when the login failed).
std::unique_ptr<data::SDCOMConnection> connectModule(const TestServer &server,
                                                     const QString &user = QString::fromLatin1(TestServer::Admin));

} // namespace testsupport
