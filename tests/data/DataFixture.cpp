/*
 * Runs one test server for the length of a suite and gives its tests helpers that build on each
 * other: a login yields the connection, a dataset is opened on it, and a single value is read
 * through such a dataset.
 */
#include "DataFixture.h"

#include "db/Field.h"

namespace datatest {

std::unique_ptr<testsupport::TestServer> ServerSuite::s_server;

void ServerSuite::SetUpTestSuite() { s_server = std::make_unique<testsupport::TestServer>(); }

void ServerSuite::TearDownTestSuite() { s_server.reset(); }

void ServerSuite::SetUp() { PRAVEL_REQUIRE_SERVER(s_server); }

std::unique_ptr<data::SDCOMConnection> ServerSuite::connect(const QString &user)
{
    auto connection = std::make_unique<data::SDCOMConnection>();
    const int code = testsupport::ProgramLogin(*connection, server(), user);
    // Login results 1 and 2 fail the test, but EXPECT does not stop it, so the connection is
    // returned even then.
    EXPECT_NE(code, 1);
    EXPECT_NE(code, 2);
    return connection;
}

std::unique_ptr<data::SClientDataSet> ServerSuite::open(data::SDCOMConnection &connection, const QString &provider,
                                                        const QString &sql, const QString &name)
{
    auto dataSet = std::make_unique<data::SClientDataSet>();
    dataSet->setObjectName(name);
    dataSet->setRemoteServer(&connection);
    dataSet->setProviderName(provider);
    dataSet->setCommandText(sql);
    dataSet->Open();
    return dataSet;
}

rtl::Variant ServerSuite::scalar(data::SDCOMConnection &connection, const QString &sql)
{
    auto dataSet = open(connection, QStringLiteral("DtsPTemporal"), sql);
    return dataSet->Fields()[0]->Value();
}

} // namespace datatest
