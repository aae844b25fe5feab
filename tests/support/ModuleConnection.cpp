/*
 * Logs a connection in over two steps: a separate client gets a host session through MenuLogin,
 * then ProgramLogin on the connection itself takes that session over for the module. The address
 * and server name must be set before AppServer() is used.
 */
#include "ModuleConnection.h"

namespace testsupport {

int ProgramLogin(data::SDCOMConnection &connection, const TestServer &server, const QString &user)
{
    connection.setObjectName(QStringLiteral("DCOMCnction"));
    connection.setComputerName(server.address());
    connection.setServerName(QString::fromLatin1(TestServer::ProgId));
    const QString hostSession = server.login(user).session;
    const rtl::VariantList request{hostSession, user, TestServer::demoPassword(), "D", 1,
                                   "KNmVelso", "127.0.0.1", "DCOM"};
    rtl::VariantList args{rtl::Variant(request), rtl::Variant(), rtl::Variant()};
    return int(connection.AppServer().Call(QStringLiteral("ProgramLogin"), args).toInt());
}

std::unique_ptr<data::SDCOMConnection> connectModule(const TestServer &server, const QString &user)
{
    auto connection = std::make_unique<data::SDCOMConnection>();
    const int code = ProgramLogin(*connection, server, user);
    // Codes 1 and 2 count as a refused login; other codes hand the connection over.
    return code == 1 || code == 2 ? nullptr : std::move(connection);
}

} // namespace testsupport
