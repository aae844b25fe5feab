// Opening 100,000 declarations through the application server into a client dataset, against the
// same SELECT run straight on the server's SQLite file into variants, in interleaved rounds of the
// same run. Meaningful in an optimised build (the project's default RelWithDebInfo).
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/BenchSupport.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int Declarations = 100000;
constexpr int Rounds = 5;
constexpr double Goal = 1.5;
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

    bench::Measure intoDataSet{[&] {
        dataSet.Open();
        return dataSet.RecordCount();
    }, {}, [&] { dataSet.Close(); }};
    bench::Measure direct{[&] { return bench::SelectDirectly(server.database(), QString::fromLatin1(Statement)); }};
    // The provider's answer alone, before the dataset takes the rows.
    bench::Measure wire{[&] {
        return int(connection.AppServer().Open(dataSet.ProviderName(), dataSet.CommandText(), {}).rows.size());
    }};
    bench::Interleave(Rounds, {&intoDataSet, &direct, &wire});
    std::printf("rows: %d through the server, %d directly\n", intoDataSet.rows, direct.rows);
    std::printf("open declarations, median of %d interleaved rounds: into the dataset %.1f ms, the provider's answer "
                "alone %.1f ms, direct SQLite into variants %.1f ms\n",
                Rounds, intoDataSet.median(), wire.median(), direct.median());
    std::printf("ratio dataset/direct: %.2f (goal <= %.1f)\n", intoDataSet.median() / direct.median(), Goal);
    return 0;
}
