// pravel-appserver: the suite's application server.
#include "AppServer.h"
#include "Backup.h"
#include "SchemaVersions.h"
#include "Demo.h"
#include "TranslationService.h"
#include "Listener.h"
#include "Methods.h"
#include "Options.h"
#include "Reminders.h"
#include "rtl/Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

// A server nobody can log in to is told at start, not at the first failed login.
void warnWithoutUsers(server::AppServer &app)
{
    auto db = app.pool().acquire();
    // COUNT(*) gives one row even for an empty table, so 0 here means that there is no user. This
    // only warns: start-up goes on.
    if (db->query(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR"), {}).rows.value(0).value(0).toInt() == 0)
        fprintf(stderr, "pravel-appserver: the database has no users: nobody can log in "
                        "(--init-demo creates the demo users in an empty database)\n");
}

} // namespace

// The steps go from the least to the most demanding: --version needs nothing, the schema check,
// backup and restore need only the storage settings, and the rest need the AppServer.
// sqlite3_config comes before them because SQLite takes such settings only before it is
// initialised. The exit code is 0 after success, 1 after an rtl::Exception or when the schema is
// reported as newer, and 3 when the schema check finds no database or one that is not up to date.
int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Signals are taken by one thread, so that requests in progress finish (SIGTERM, SIGINT) or
    // go on (SIGHUP).
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGHUP);
    // Blocked before this function starts a thread, because new threads inherit the mask. A thread
    // without it could take SIGTERM itself and end the process at once, and sigwait below needs
    // the signals blocked.
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    // Writing to a connection that the client has closed then fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The database, its side files and the key are the server's user's alone.
    umask(077);
    if (arguments.contains(QStringLiteral("--version"))) {
        printf("pravel-appserver %s\n", qPrintable(server::serverVersion()));
        return 0;
    }
    // The server never reads SQLite's memory statistics, whose global lock every allocation of
    // every connection would otherwise take.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    try {
        const server::Options options = server::parseOptions(arguments);
        if (options.help) {
            fputs(qPrintable(server::usage()), stdout);
            return 0;
        }
        // These act on the database alone and stop, creating nothing else (no key, no tables).
        const server::Storage storage = server::storageOf(options.settings);
        if (options.checkSchema) {
            // Only a file database can be looked for on disk. Testing first keeps a mere check
            // from opening a file that does not exist.
            if (!server::isPostgresUrl(storage.location) && !QFileInfo::exists(storage.location)) {
                fprintf(stdout, "No database at %s: the server creates it at start-up\n", qPrintable(storage.location));
                return 3;
            }
            const auto db = server::openDatabase(storage);
            const server::SchemaReport report = server::checkSchema(*db);
            fputs(qPrintable(report.text), stdout);
            return report.newer ? 1 : report.upToDate ? 0 : 3;
        }
        if (!options.backupFile.isEmpty()) {
            server::backupDatabase(storage, options.backupFile);
            return 0;
        }
        if (!options.restoreFile.isEmpty()) {
            server::restoreDatabase(storage, options.restoreFile);
            return 0;
        }
        server::AppServer app(options.settings);
        if (options.printPgSetup) {
            fputs(qPrintable(app.postgresSetup()), stdout);
            return 0;
        }
        // The tables must exist before the demo data, the declarations, the reminders and the user
        // count below use them.
        app.createSchema();
        if (options.initDemo) {
            auto db = app.pool().acquire();
            server::createDemoData(*db, options.settings.demoPassword, server::translationServiceAddress(options.settings));
        }
        if (options.declarations > 0) {
            auto db = app.pool().acquire();
            server::generateDeclarations(*db, options.declarations);
        }
        server::Reminders reminders(app.pool(), app.outbox(), options.settings.reminders);
        if (options.sendReminders) {
            const QStringList lines = reminders.run(options.remindersDate, options.dryRun);
            for (const QString &line : lines)
                printf("%s\n", qPrintable(line));
            printf(options.dryRun ? "%lld reminder mails due (dry run: none queued)\n" : "%lld reminder mails queued\n",
                   qint64(lines.size()));
            // The outbox is started only when serving, so in this mode the queued mails are
            // delivered here, before the program ends.
            if (!options.dryRun)
                app.outbox().deliverPending();
            return 0;
        }
        if (!options.serve)
            return 0;
        warnWithoutUsers(app);
        server::Listener listener(app);
        std::thread signalTaker([&] {
            int signal = 0;
            // SIGHUP reloads and waits again; SIGTERM, SIGINT or a failing sigwait leaves the loop
            // and stops the listener.
            while (sigwait(&handled, &signal) == 0 && signal == SIGHUP) {
                try {
                    app.reload();
                } catch (const rtl::Exception &e) {
                    // A failed reload is only reported, so the thread stays ready for the next
                    // signal.
                    fprintf(stderr, "pravel-appserver: reload: %s\n", e.what());
                }
            }
            fprintf(stderr, "pravel-appserver stopping\n");
            listener.stop();
        });
        signalTaker.detach();
        // run() keeps the main thread, so both services start before it. They stop in reverse
        // order, because the reminders work with the outbox.
        app.outbox().start();
        reminders.start();
        listener.run();
        reminders.stop();
        app.outbox().stop();
        return 0;
    } catch (const rtl::Exception &e) {
        fprintf(stderr, "pravel-appserver: %s\n", e.what());
        return 1;
    }
}
