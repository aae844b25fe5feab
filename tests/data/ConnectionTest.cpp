/*
 * Checks how a data::SDCOMConnection picks, reports and drops its server. The first tests need no
 * application server: they copy session settings onto a connection, provoke a failed connect, and
 * set server identities that are resolved through a class registry filled and emptied around the
 * test. The last ones log in through ServerSuite to a real server, where they check when a change
 * of identity disconnects and how a call hands back its results.
 */
#include "DataFixture.h"

#include "data/ComClassRegistry.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"

#include <QTcpServer>

namespace datatest {
namespace {

const QString ComGuid = QStringLiteral("{5A0C2E61-3F1B-4C7D-9E2A-11B2C3D4E5F6}");
const QString NetGuid = QStringLiteral("{8D3F1A20-7B4C-4E9D-A1B2-C3D4E5F60718}");
const QString ComName = QStringLiteral("KNmVelso.KNmVelsoDmr");
const QString NetName = QStringLiteral("KNmVelsoBD.KNmVelso");

// Listening without a port number makes the system pick a free one. The probe is destroyed on
// return, which closes that port, so a connection to the returned address finds no listener. The
// port is merely free, not reserved, so use the address at once.
QString deadAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

// Fills in the COM and the .NET identity together, whatever the protocol, so that the values found
// on the connection show which of the two was selected.
rtl::SessionGlobals sessionFor(const QString &protocol, const QString &computer)
{
    rtl::SessionGlobals session;
    session.gStProtocolo = protocol;
    session.gStServidor = computer;
    session.gStServerGUID = ComGuid;
    session.gStServerName = ComName;
    session.gStServerGUIDNet = NetGuid;
    session.gStServerNameNet = NetName;
    session.gStPublicKeyToken = QStringLiteral("0123456789abcdef");
    return session;
}

// The registry outlives the test object, so TearDown must take out what SetUp put in, or later
// tests would still find the class.
class Registered : public testing::Test {
protected:
    void SetUp() override { data::ComClassRegistry::Register(NetName, QUuid::fromString(NetGuid)); }
    void TearDown() override { data::ComClassRegistry::Unregister(NetName); }
};

struct FailureCase {
    const char *protocol;
    bool dcom;
};

class ConnectionFailure : public Registered, public testing::WithParamInterface<FailureCase> {};

// Only "DCOM", exactly, selects the COM server on the session's computer; the .NET server is
// this machine's (the default port, where no server runs during the tests).
TEST_P(ConnectionFailure, NamesTheComputerAndTheServerTried)
{
    const FailureCase &c = GetParam();
    const QString computer = deadAddress();
    const rtl::SessionGlobals session = sessionFor(QString::fromLatin1(c.protocol), computer);
    data::SDCOMConnection connection;
    connection.setObjectName(QStringLiteral("DCOMCnction"));
    data::ApplySessionServer(connection, session);

    EXPECT_EQ(connection.ComputerName(), c.dcom ? computer : QString());
    EXPECT_EQ(connection.ServerName(), c.dcom ? ComName : NetName);
    EXPECT_EQ(connection.ServerGUID(), c.dcom ? ComGuid : NetGuid);
    // With "NET" the .NET name and GUID appear in the general properties as well as in their own,
    // and the computer stays empty although the session names one. With "DCOM" the .NET properties
    // stay empty.
    EXPECT_EQ(connection.ServerGUIDNet(), c.dcom ? QString() : NetGuid);
    EXPECT_EQ(connection.ServerNameNet(), c.dcom ? QString() : NetName);
    EXPECT_EQ(connection.PublicKeyToken(), c.dcom ? QString() : session.gStPublicKeyToken);

    // An empty computer name is reported as LocalMachine, and the lines are separated by bare
    // carriage returns.
    const QString expected = QStringLiteral("SDCOM DCOMCnction. Non successful connection Server!\r\rComputerName: ")
                             + (c.dcom ? computer : QStringLiteral("LocalMachine")) + QStringLiteral("\rServer Name: ")
                             + (c.dcom ? ComName : NetName) + QStringLiteral("\r\rError message:\r");
    try {
        connection.setConnected(true);
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.className(), QStringLiteral("Exception"));
        ASSERT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), expected.size()) << "the connection's own error follows";
        EXPECT_FALSE(connection.Connected());
        return;
    }
    // Reached only when setConnected returned without throwing. There is then no message to check,
    // so the case is skipped, not failed.
    GTEST_SKIP() << "an application server answers on this machine's default port";
}

INSTANTIATE_TEST_SUITE_P(Protocols, ConnectionFailure,
                         testing::Values(FailureCase{"DCOM", true}, FailureCase{"NET", false},
                                         FailureCase{"dcom", false}));

struct GuidCase {
    const char *text;
    const char *reads;  // nullptr: a conversion error
};

class ServerGUIDNet : public testing::TestWithParam<GuidCase> {};

TEST_P(ServerGUIDNet, ReadsBackInRegistryForm)
{
    data::SDCOMConnection connection;
    const GuidCase &c = GetParam();
    if (!c.reads) {
        EXPECT_THROW(connection.setServerGUIDNet(QString::fromLatin1(c.text)), rtl::EConvertError);
        return;
    }
    connection.setServerGUIDNet(QString::fromLatin1(c.text));
    EXPECT_EQ(connection.ServerGUIDNet(), QString::fromLatin1(c.reads));
}

// Lower-case digits read back in upper case. The braces are required: the digits that pass inside
// them raise EConvertError without them.
INSTANTIATE_TEST_SUITE_P(
    Texts, ServerGUIDNet,
    testing::Values(GuidCase{"", ""}, GuidCase{"{00000000-0000-0000-C000-000000000046}", ""},
                    GuidCase{"{00000000-0000-0001-0000-000000000000}", "{00000000-0000-0001-0000-000000000000}"},
                    GuidCase{"{6b29fc40-ca47-1067-b31d-00dd010662da}", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
                    GuidCase{"6B29FC40-CA47-1067-B31D-00DD010662DA", nullptr}, GuidCase{"{not a guid}", nullptr}));

// Name and GUID follow each other: a registered GUID brings its name and a registered name its
// GUID, while an unregistered name is kept and empties the GUID.
TEST_F(Registered, ServerIdentityFollowsTheRegisteredClasses)
{
    data::SDCOMConnection connection;
    connection.setServerGUIDNet(NetGuid);
    EXPECT_EQ(connection.ServerNameNet(), NetName);
    connection.setServerNameNet(QStringLiteral("Otro.Servidor"));
    EXPECT_EQ(connection.ServerGUIDNet(), QString()) << "an unknown program identifier has no class";
    EXPECT_EQ(connection.ServerNameNet(), QStringLiteral("Otro.Servidor"));
    connection.setServerNameNet(NetName);
    EXPECT_EQ(connection.ServerGUIDNet(), NetGuid);
}

class Connection : public ServerSuite {};

TEST_F(Connection, OnlyAnotherServerIdentityDisconnects)
{
    auto connection = connect();
    connection->setServerNameNet(QStringLiteral("KNmVelsoBD.KNmVelso"));
    connection->Open();
    // Assigning the name it already has must leave the open connection alone.
    connection->setServerNameNet(QStringLiteral("KNmVelsoBD.KNmVelso"));
    EXPECT_TRUE(connection->Connected());
    connection->setServerNameNet(QStringLiteral("Otro.Servidor"));
    EXPECT_FALSE(connection->Connected());
    connection->Open();
    connection->setServerGUIDNet(QString());
    EXPECT_FALSE(connection->Connected());
}

TEST_F(Connection, MethodsAnswerThroughTheirOutArguments)
{
    auto connection = connect();
    EXPECT_FALSE(connection->AppServer().SessionToken().isEmpty()) << "the login's session is kept";

    const rtl::Variant now = connection->AppServer().Call(QStringLiteral("BuscarFechaServidor"));
    // The difference is in days, so 1.0 / 24 allows one hour.
    EXPECT_NEAR(now.toDateTime().days(), rtl::DateTime::now().days(), 1.0 / 24);

    // The first argument is itself an array that names the function; the second starts empty and
    // is filled in by the call.
    rtl::VariantList args{rtl::Variant(rtl::VariantList{"NoExisteFuncion"}), rtl::Variant()};
    connection->AppServer().Call(QStringLiteral("Generic"), args);
    ASSERT_TRUE(args[1].isArray());
    EXPECT_FALSE(rtl::VarToStr(args[1].toArray().value(0)).isEmpty()) << "element 0 carries the error";
}

} // namespace
} // namespace datatest
