#include "Backup.h"

#include "SchemaVersions.h"
#include "rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace server {

namespace {

// A copy is written beside its final name and linked there, which fails rather than replace a
// file that appeared meanwhile.
QString partialName(const QString &file) { return QStringLiteral("%1.part-%2").arg(file).arg(getpid()); }

void publish(const QString &partial, const QString &file)
{
    const int linked = link(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData());
    const int error = errno;
    QFile::remove(partial);
    if (linked != 0)
        throw rtl::Exception(QStringLiteral("Cannot write the backup %1: %2").arg(file, QString::fromLocal8Bit(strerror(error))));
}

void refuseExisting(const QString &file)
{
    if (QFileInfo::exists(file))
        throw rtl::Exception(QStringLiteral("The file %1 exists already: a backup never overwrites one").arg(file));
}

// Copies every page of one SQLite database into another in a single read transaction of the
// source, so the copy is one committed state however many servers write meanwhile.
void copySqlite(const QString &from, int fromFlags, const QString &to)
{
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    const auto close = [&] {
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
    };
    QString error;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &source, fromFlags, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(source));
    else if (sqlite3_open_v2(QFile::encodeName(to).constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(target));
    if (error.isEmpty()) {
        sqlite3_busy_timeout(source, 15000);
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            error = QString::fromUtf8(sqlite3_errmsg(target));
        } else {
            int rc = SQLITE_OK;
            for (int attempt = 0; attempt < 100; ++attempt) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(100);
            }
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errstr(rc));
            // One self-contained file (a server sets its own journal mode when it opens one).
            else if (sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
                error = QString::fromUtf8(sqlite3_errmsg(target));
        }
    }
    close();
    if (!error.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("Copying %1 to %2 failed: %3").arg(from, to, error));
}

// Runs a PostgreSQL client program on the database; the password goes in its environment,
// where other users cannot read it, not on its command line.
void runPostgresTool(const QString &program, QStringList arguments, const QString &location)
{
    QUrl url(location);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!url.password().isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), url.password());
    url.setPassword(QString());
    arguments.prepend(QStringLiteral("--dbname=") + url.toString());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw rtl::Exception(QStringLiteral("Cannot run %1 (install postgresql-client): %2").arg(program, process.errorString()));
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw rtl::Exception(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

// What pg_restore would restore but the server writes itself at start-up: the row policies,
// which name the client role of the database the copy came from.
QString restoreList(const QString &file)
{
    QProcess list;
    list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (!list.waitForFinished(-1) || list.exitCode() != 0)
        throw rtl::Exception(QStringLiteral("pg_restore cannot read %1: %2").arg(file, QString::fromLocal8Bit(list.readAllStandardError()).trimmed()));
    QString kept;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        if (!line.contains(QLatin1String(" POLICY ")))
            kept += line + u'\n';
    }
    return kept;
}

void refuseFilled(const Storage &storage)
{
    const auto db = openDatabase(storage);
    if (!existingTables(*db).isEmpty())
        throw rtl::Exception(QStringLiteral("The database %1 holds tables already: --restore only fills an empty database")
                                 .arg(db->name()));
}

} // namespace

void backupDatabase(const Storage &storage, const QString &file)
{
    refuseExisting(file);
    const QString partial = partialName(file);
    try {
        if (isPostgresUrl(storage.location))
            runPostgresTool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial},
                            storage.location);
        else
            copySqlite(storage.location, SQLITE_OPEN_READONLY, partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    publish(partial, file);
}

void restoreDatabase(const Storage &storage, const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw rtl::Exception(QStringLiteral("No backup file %1").arg(file));
    refuseFilled(storage);
    if (isPostgresUrl(storage.location)) {
        QTemporaryFile list;
        if (!list.open())
            throw rtl::Exception(QStringLiteral("Cannot write the list of what to restore"));
        list.write(restoreList(file).toUtf8());
        list.flush();
        runPostgresTool(QStringLiteral("pg_restore"),
                        {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                         QStringLiteral("--exit-on-error"), QStringLiteral("--use-list=") + list.fileName(), file},
                        storage.location);
    } else {
        copySqlite(file, SQLITE_OPEN_READONLY, storage.location);
    }
}

} // namespace server
