// Memory of a 1,000,000-row open: the server's resident size after ten opens against after the
// first (what its allocator keeps), and the client's peak while the dataset opens against the
// dataset's own size (what the open holds besides the rows).
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/BenchSupport.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <malloc.h>

namespace {

// One client dataset is opened and closed ten times against a single server process. The loop
// samples the client around the first open only, and the server after the first open and again
// after the last close. Client figures are differences from the resident size just before the
// first open, so libraries and the connection do not count as rows. The goals are only printed,
// and the exit code is 0 whatever the ratios.
constexpr int Declarations = 1000000;
constexpr int Opens = 10;
constexpr double ServerGoal = 1.5;
constexpr double ClientGoal = 1.2;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped()) {
        std::printf("skipped: %s\n", qPrintable(server.skipReason()));
        return 0;
    }
    const auto connected = testsupport::connectModule(server);
    data::SClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("QryNmVelso"));
    dataSet.setRemoteServer(&*connected);
    dataSet.setProviderName(QStringLiteral("DtsPNmVelso"));
    dataSet.setCommandText(QStringLiteral("SELECT * FROM NM_VELSO"));

    double serverAfterFirst = 0, clientBefore = 0, clientPeak = 0, clientHeld = 0;
    for (int i = 1; i <= Opens; ++i) {
        if (i == 1) {
            // Free heap pages go back to the system before the baseline; otherwise the open could
            // reuse pages left from connecting and its growth would look smaller.
            malloc_trim(0);
            clientBefore = bench::ResidentMiB();
            bench::ResetPeak();
        }
        dataSet.Open();
        if (i == 1) {
            clientPeak = bench::ResidentMiB(0, true);
            // Read while the dataset is still open, since its rows are what the difference from
            // clientBefore measures.
            clientHeld = bench::ResidentMiB();
            serverAfterFirst = bench::ResidentMiB(server.pid());
        }
        dataSet.Close();
    }
    const double serverAfterAll = bench::ResidentMiB(server.pid());
    const double dataSetSize = clientHeld - clientBefore;
    std::printf("%s, %d rows\n", server.isPostgres() ? "PostgreSQL" : "SQLite", Declarations);
    std::printf("server resident: %.0f MiB after the first open, %.0f MiB after %d; ratio %.2f (goal <= %.1f)\n",
                serverAfterFirst, serverAfterAll, Opens, serverAfterAll / serverAfterFirst, ServerGoal);
    // For example, 40 MiB before, 240 held and a peak of 270 give a dataset of 200, a peak of 230
    // above the start and a ratio of 1.15.
    std::printf("client: dataset %.0f MiB, peak while opening %.0f MiB above the start; ratio %.2f (goal <= %.1f)\n",
                dataSetSize, clientPeak - clientBefore, (clientPeak - clientBefore) / dataSetSize, ClientGoal);
    return 0;
}
