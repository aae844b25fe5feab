// Opening every declaration through the application server into a client dataset, against the
// same SELECT run straight on the server's SQLite file in the same run. Meaningful in an optimised
// build (the project's default RelWithDebInfo).
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/BenchSupport.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Declarations = 100000;
constexpr int Rounds = 3;
const char *const Statement = "SELECT * FROM NM_VELSO";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped() || server.isPostgres()) {
        std::printf("skipped: the reference is the server's SQLite file\n");
        return 0;
    }
    const auto connected = testsupport::connectModule(server);
    data::SDCOMConnection &connection = *connected;

    data::SClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("QryNmVelso"));
    dataSet.setRemoteServer(&connection);
    dataSet.setProviderName(QStringLiteral("DtsPNmVelso"));
    dataSet.setCommandText(QString::fromLatin1(Statement));

    int serverRows = 0, directRows = 0;
    const double throughServer = bench::BestOf(Rounds, [&] {
        dataSet.Close();
        dataSet.Open();
        return dataSet.RecordCount();
    }, serverRows);
    const double direct = bench::BestOf(Rounds, [&] { return bench::SelectDirectly(server.database(), QString::fromLatin1(Statement)); }, directRows);

    // The provider's answer alone, before the dataset takes the rows.
    int wireRows = 0;
    const double wire = bench::BestOf(Rounds, [&] {
        return int(connection.AppServer().Open(dataSet.ProviderName(), dataSet.CommandText(), {}).rows.size());
    }, wireRows);
    std::printf("rows: %d through the server, %d directly\n", serverRows, directRows);
    std::printf("open declarations: into the dataset %.1f ms, the provider's answer alone %.1f ms, direct SQLite %.1f ms\n",
                throughServer, wire, direct);
    std::printf("ratio server/direct: %.2f (goal <= 3)\n", throughServer / direct);
    return 0;
}
