// Opening every declaration through the application server into a client dataset, against the
// same SELECT run straight on the server's SQLite file in the same run. Meaningful in an optimised
// build (the project's default RelWithDebInfo).
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Declarations = 100000;
constexpr int Rounds = 3;
const char *const Statement = "SELECT * FROM NM_VELSO";

double bestOf(const std::function<int()> &run, int &rows)
{
    double best = 1e100;
    for (int i = 0; i < Rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Every value read into a variant, as a dataset keeps it.
int openDirectly(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, Statement, -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    std::vector<std::vector<rtl::Variant>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<rtl::Variant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(statement, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, c)); break;
            case SQLITE_NULL: row.push_back(rtl::Variant::null()); break;
            default:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                                   sqlite3_column_bytes(statement, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return int(rows.size());
}

void logIn(data::SDCOMConnection &connection, const testsupport::TestServer &server)
{
    const QString user = QString::fromLatin1(testsupport::TestServer::Admin);
    const rtl::VariantList request{server.login(user).session, user, testsupport::TestServer::demoPassword(), "D", 1,
                                   "KNmVelso", "127.0.0.1", "DCOM"};
    rtl::VariantList args{rtl::Variant(request), rtl::Variant(), rtl::Variant()};
    connection.AppServer().Call(QStringLiteral("ProgramLogin"), args);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped() || server.isPostgres()) {
        std::printf("skipped: the reference is the server's SQLite file\n");
        return 0;
    }
    data::SDCOMConnection connection;
    connection.setComputerName(server.address());
    connection.setServerName(QString::fromLatin1(testsupport::TestServer::ProgId));
    logIn(connection, server);

    data::SClientDataSet dataSet;
    dataSet.setObjectName(QStringLiteral("QryNmVelso"));
    dataSet.setRemoteServer(&connection);
    dataSet.setProviderName(QStringLiteral("DtsPNmVelso"));
    dataSet.setCommandText(QString::fromLatin1(Statement));

    int serverRows = 0, directRows = 0;
    const double throughServer = bestOf([&] {
        dataSet.Close();
        dataSet.Open();
        return dataSet.RecordCount();
    }, serverRows);
    const double direct = bestOf([&] { return openDirectly(server.database()); }, directRows);

    // The provider's answer alone, before the dataset takes the rows.
    int wireRows = 0;
    const double wire = bestOf([&] {
        return int(connection.AppServer().Open(dataSet.ProviderName(), dataSet.CommandText(), {}).rows.size());
    }, wireRows);
    std::printf("rows: %d through the server, %d directly\n", serverRows, directRows);
    std::printf("open declarations: into the dataset %.1f ms, the provider's answer alone %.1f ms, direct SQLite %.1f ms\n",
                throughServer, wire, direct);
    std::printf("ratio server/direct: %.2f (goal <= 3)\n", throughServer / direct);
    return 0;
}
