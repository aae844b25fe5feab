// From the host's load call to the declarations window painting its first rows, with 100,000
// declarations on the server, against the window's SELECT run straight on the server's SQLite
// file in the same run. Meaningful in an optimised build (the project's default RelWithDebInfo).
#include "declarations/FrmNmVelso.h"

#include "data/SClientDataSet.h"
#include "host/Exports.h"
#include "host/Module.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Declarations = 100000;
constexpr int Rounds = 3;

const char16_t *utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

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

// The load call as the host makes it, opening the window on the company's rows, until the
// window has painted them; answers the rows shown (the window stays for the caller to read).
int openWindow(const testsupport::TestServer &server, QString &statement)
{
    const QString user = QString::fromLatin1(testsupport::TestServer::Admin);
    const QString session = server.login(user).session;
    const QString password = testsupport::TestServer::demoPassword();
    const QString address = server.address();
    const QString filter = QStringLiteral("\"AND COD_EMPR = 1\"");
    if (!KOpLoadDllW(0, u"DCOM", utf16(session), utf16(address), utf16(user), utf16(password), u"1DSSSSSSSSS",
                     utf16(filter), u"22.0.1;22/12/2026")) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(QString::fromUtf16(PravelLastErrorW())));
        return 0;
    }
    auto *window = qobject_cast<declarations::TFrmNmVelso *>(host::Module::instance().moduleWindow());
    data::SClientDataSet *query = window->MainQuery();
    window->resize(1200, 700);
    window->show();
    QApplication::processEvents();
    window->grab();
    statement = query->CommandText();
    return query->RecordCount();
}

// Every value read into a variant, as a dataset keeps it.
int openDirectly(const QString &file, const QString &statement)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *prepared = nullptr;
    sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &prepared, nullptr);
    const int columns = sqlite3_column_count(prepared);
    std::vector<std::vector<rtl::Variant>> rows;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        std::vector<rtl::Variant> row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(prepared, c)) {
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(prepared, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(prepared, c)); break;
            case SQLITE_NULL: row.push_back(rtl::Variant::null()); break;
            default:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, c)),
                                                   sqlite3_column_bytes(prepared, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(prepared);
    sqlite3_close(db);
    return int(rows.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("PRAVEL_ROOT", settings.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(Declarations)});
    if (server.skipped() || server.isPostgres()) {
        std::printf("skipped: the reference is the server's SQLite file\n");
        return 0;
    }
    QString statement;
    int windowRows = 0, directRows = 0;
    const double window = bestOf([&] {
        const int rows = openWindow(server, statement);
        KOpUnLoadDll();
        return rows;
    }, windowRows);
    const double direct = bestOf([&] { return openDirectly(server.database(), statement); }, directRows);
    std::printf("statement: %s\n", qPrintable(statement.simplified()));
    std::printf("rows: %d in the window, %d directly\n", windowRows, directRows);
    std::printf("load call to first rows painted %.1f ms, direct SQLite %.1f ms\n", window, direct);
    std::printf("ratio window/direct: %.2f\n", window / direct);
    return 0;
}
