#pragma once
// What the data tests share: one real application server per suite, connections logged in to it
// as the module does, and datasets opened on its providers.
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace datatest {

class ServerSuite : public testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    static testsupport::TestServer &server() { return *s_server; }
    // A connection to the suite's server, logged in with ProgramLogin for company 1.
    std::unique_ptr<data::SDCOMConnection> connect(const QString &user = QString::fromLatin1(testsupport::TestServer::Admin));
    // An open dataset on a provider of the connection.
    std::unique_ptr<data::SClientDataSet> open(data::SDCOMConnection &connection, const QString &provider,
                                               const QString &sql, const QString &name = QStringLiteral("QryTest"));
    // The single value a statement answers (through DtsPTemporal).
    rtl::Variant scalar(data::SDCOMConnection &connection, const QString &sql);

    static std::unique_ptr<testsupport::TestServer> s_server;
};

using testsupport::ProgramLogin;

} // namespace datatest
