// From the host's load call to the declarations window painting its first rows (the login before
// and the unload after not timed), with 10,000, 100,000 and 1,000,000 declarations on the server,
// against the window's SELECT run straight on the server's SQLite file, in interleaved rounds of
// the same run. Meaningful in an optimised build (the project's default RelWithDebInfo).
#include "declarations/FrmNmVelso.h"

#include "data/SClientDataSet.h"
#include "host/Exports.h"
#include "host/Module.h"
#include "rtl/Utf16.h"
#include "support/BenchSupport.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Small opens take tens of milliseconds, where the machine's noise is largest: more rounds.
int roundsFor(int declarations) { return declarations <= 10000 ? 15 : 5; }
constexpr double Goal = 2.0;

// The load call as the host makes it, opening the window on the company's rows, until the
// window has painted them; answers the rows shown (the window stays for the caller to read).
int openWindow(const testsupport::TestServer &server, const QString &session, QString &statement)
{
    const QString user = QString::fromLatin1(testsupport::TestServer::Admin);
    const QString password = testsupport::TestServer::demoPassword();
    const QString address = server.address();
    const QString filter = QStringLiteral("\"AND COD_EMPR = 1\"");
    if (!KOpLoadDllW(0, u"DCOM", rtl::Utf16(session), rtl::Utf16(address), rtl::Utf16(user), rtl::Utf16(password), u"1DSSSSSSSSS",
                     rtl::Utf16(filter), u"22.0.1;22/12/2026")) {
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

void measure(int declarations)
{
    testsupport::TestServer server({QStringLiteral("--generate-declarations"), QString::number(declarations)});
    if (server.skipped() || server.isPostgres()) {
        std::printf("skipped: the reference is the server's SQLite file\n");
        return;
    }
    QString statement, session;
    bench::Measure window{[&] { return openWindow(server, session, statement); },
                          [&] { session = server.login(QString::fromLatin1(testsupport::TestServer::Admin)).session; },
                          [] { KOpUnLoadDll(); }};
    bench::Measure direct{[&] { return bench::SelectDirectly(server.database(), statement); }};
    const int rounds = roundsFor(declarations);
    bench::Interleave(rounds, {&window, &direct});
    std::printf("%d declarations (%d in the window, %d directly): load call to first rows painted %.1f ms, "
                "direct SQLite %.1f ms, ratio %.2f (goal <= %.1f), medians of %d interleaved rounds\n",
                declarations, window.rows, direct.rows, window.median(), direct.median(),
                window.median() / direct.median(), Goal, rounds);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("PRAVEL_ROOT", settings.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    for (const int declarations : {10000, 100000, 1000000})
        measure(declarations);
    return 0;
}
