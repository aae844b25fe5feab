/*
 * Turns the command line, and the settings files it names, into one Options value that also holds
 * the server's Settings. parseOptions() walks the arguments, sets the flags itself, hands a
 * settings file to readSettingsFile() and passes the rest to apply(), which the file reader uses
 * too. Once all are read, it fills in what was left empty and refuses combinations that do not
 * fit. Bad input raises rtl::Exception. usage() is more than help: parseOptions() searches its
 * text to tell an unknown option from one whose value is missing.
 */
#include "Options.h"

#include "Database.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTime>
#include <QUrl>

namespace server {

namespace {

// GenericDataLocation is not specific to one application, so the folder name is added by hand; on
// Linux this is normally ~/.local/share/pravel, as the help text says.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pravel");
}

// Raises for text that is not a whole number, for one too large for an int and for a negative one.
// 0 passes, so a caller that needs more sets its own lower bound.
int number(const QString &name, const QString &value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0)
        throw rtl::Exception(QStringLiteral("--%1 needs a number, not \"%2\"").arg(name, value));
    return n;
}

// Sets one option, for the command line and the settings file alike. The flags and config are not
// known here, so a line no-serve=1 in a settings file raises as an unknown option.
void apply(Options &o, const QString &name, const QString &value)
{
    Settings &s = o.settings;
    SmtpSettings &m = s.smtp;
    // The lower bounds below raise a small number quietly instead of refusing it: threads=1 gives
    // 2 and session-hours=0 gives 1, while smtp-retry-seconds=0 stays 0.
    if (name == QLatin1String("db")) s.database = value;
    else if (name == QLatin1String("db-client")) s.clientDatabase = value;
    else if (name == QLatin1String("listen")) s.listen = value;
    else if (name == QLatin1String("tls-cert")) s.tlsCert = value;
    else if (name == QLatin1String("tls-key")) s.tlsKey = value;
    else if (name == QLatin1String("key-file")) s.keyFile = value;
    else if (name == QLatin1String("demo-password")) s.demoPassword = value;
    else if (name == QLatin1String("threads")) s.threads = std::max(2, number(name, value));
    else if (name == QLatin1String("session-hours")) s.sessionHours = std::max(1, number(name, value));
    else if (name == QLatin1String("statement-seconds")) s.statementSeconds = std::max(1, number(name, value));
    else if (name == QLatin1String("max-answer-mb")) s.maxAnswerMb = std::max(1, number(name, value));
    else if (name == QLatin1String("max-request-mb")) s.maxRequestMb = std::max(1, number(name, value));
    else if (name == QLatin1String("connections-per-client")) s.connectionsPerClient = std::max(1, number(name, value));
    else if (name == QLatin1String("relay")) {
        // Adds to the list, so a second relay option extends the first. Empty parts are skipped:
        // a:1,,b:2 gives two servers.
        for (const QString &server : value.split(u',', Qt::SkipEmptyParts))
            s.relayServers.append(server.trimmed());
    }
    else if (name == QLatin1String("generate-declarations")) o.declarations = number(name, value);
    else if (name == QLatin1String("backup")) o.backupFile = value;
    else if (name == QLatin1String("restore")) o.restoreFile = value;
    else if (name == QLatin1String("reminders-at")) {
        // fromString() does not raise on text that does not fit the pattern; it returns an invalid
        // time, hence the test.
        s.reminders.at = QTime::fromString(value, QStringLiteral("HH:mm"));
        if (!s.reminders.at.isValid())
            throw rtl::Exception(QStringLiteral("--reminders-at needs a time HH:MM, not \"%1\"").arg(value));
    }
    else if (name == QLatin1String("reminder-days")) {
        // Replaces the list where relay extends it: 5,2,0 followed by a second option with 3
        // leaves just 3.
        s.reminders.thresholds.clear();
        for (const QString &days : value.split(u',', Qt::SkipEmptyParts))
            s.reminders.thresholds.append(number(name, days.trimmed()));
    }
    else if (name == QLatin1String("reminders-date")) {
        o.remindersDate = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
        if (!o.remindersDate.isValid())
            throw rtl::Exception(QStringLiteral("--reminders-date needs a date DD/MM/YYYY, not \"%1\"").arg(value));
    }
    else if (name == QLatin1String("smtp-url")) m.url = value;
    else if (name == QLatin1String("smtp-security")) {
        // Compared exactly, so SSL in capitals is refused. The mode accepted here can still be
        // changed by the URL's scheme at the end of parseOptions().
        if (value != QLatin1String("starttls") && value != QLatin1String("ssl") && value != QLatin1String("none"))
            throw rtl::Exception(QStringLiteral("--smtp-security is starttls, ssl or none"));
        m.security = value;
    }
    else if (name == QLatin1String("smtp-user")) m.user = value;
    else if (name == QLatin1String("smtp-password-file")) m.passwordFile = value;
    else if (name == QLatin1String("smtp-from")) m.from = value;
    else if (name == QLatin1String("smtp-ca-file")) m.caFile = value;
    else if (name == QLatin1String("smtp-attempts")) m.maxAttempts = std::max(1, number(name, value));
    else if (name == QLatin1String("smtp-retry-seconds")) m.firstRetrySeconds = number(name, value);
    else throw rtl::Exception(QStringLiteral("Unknown option --%1 (see --help)").arg(name));
}

// Applies each name=value line as if it stood at this point of the command line. The first bad
// line raises and ends the reading.
void readSettingsFile(Options &o, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw rtl::Exception(QStringLiteral("Cannot read the settings file %1").arg(path));
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        // Headings in brackets are skipped like comments, so a section has no effect on the names
        // under it. A # further along a line belongs to the value.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(u'['))
            continue;
        // The first = divides the line: a=b=c is the name a with the value b=c.
        const int eq = int(line.indexOf(u'='));
        if (eq < 0)
            throw rtl::Exception(QStringLiteral("%1: \"%2\" is not name=value").arg(path, line));
        apply(o, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

// Options that take no value. parseOptions() needs the list so as not to swallow the argument
// after a flag; a new flag goes here and into the comparisons there.
const QStringList flags{QStringLiteral("init-demo"), QStringLiteral("no-serve"), QStringLiteral("help"),
                        QStringLiteral("print-pg-setup"), QStringLiteral("check-schema"),
                        QStringLiteral("send-reminders"), QStringLiteral("dry-run")};

// The client role's URL: the owner's with the user "<owner>_client" and no password (taken from
// the password file of libpq, ~/.pgpass, or the server's authentication rules).
QString defaultClientUrl(const QString &ownerUrl)
{
    // Host, port and database stay as they are: for an owner named sales the role is sales_client.
    QUrl url(ownerUrl);
    url.setUserName(url.userName() + QStringLiteral("_client"));
    url.setPassword(QString());
    return url.toString();
}

} // namespace

// Reads from left to right, so a later single-valued option overrides an earlier one. A settings
// file counts at the place where --config stands: --threads after it beats the file's value,
// --threads before it loses.
Options parseOptions(const QStringList &arguments)
{
    Options o;
    // Index 0 is the program's own name.
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments[i];
        if (!name.startsWith(QLatin1String("--")))
            throw rtl::Exception(QStringLiteral("Unexpected argument \"%1\" (see --help)").arg(name));
        name = name.mid(2);
        QString value;
        const int eq = int(name.indexOf(u'='));
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        } else if (!flags.contains(name)) {
            // The help text lists every option: one missing there is unknown, not short of a value.
            if (!usage().contains(QStringLiteral("--%1 ").arg(name)))
                throw rtl::Exception(QStringLiteral("Unknown option --%1 (see --help)").arg(name));
            // The next argument is taken as it stands, even when it begins with dashes.
            if (++i >= arguments.size())
                throw rtl::Exception(QStringLiteral("--%1 needs a value").arg(name));
            value = arguments[i];
        }
        if (name == QLatin1String("init-demo")) o.initDemo = true;
        else if (name == QLatin1String("no-serve")) o.serve = false;
        else if (name == QLatin1String("help")) o.help = true;
        else if (name == QLatin1String("print-pg-setup")) o.printPgSetup = true;
        else if (name == QLatin1String("check-schema")) o.checkSchema = true;
        else if (name == QLatin1String("send-reminders")) o.sendReminders = true;
        else if (name == QLatin1String("dry-run")) o.dryRun = true;
        else if (name == QLatin1String("config")) readSettingsFile(o, value);
        else apply(o, name, value);
    }
    Settings &s = o.settings;
    // Defaults wait until the loop is over because they depend on the final values: the client URL
    // below is derived from whichever database was given last.
    if (s.database.isEmpty())
        s.database = dataFolder() + QStringLiteral("/appserver.sqlite");
    if (isPostgresUrl(s.database) && s.clientDatabase.isEmpty())
        s.clientDatabase = defaultClientUrl(s.database);
    if (s.keyFile.isEmpty())
        s.keyFile = dataFolder() + QStringLiteral("/appserver.key");
    if (!o.backupFile.isEmpty() && !o.restoreFile.isEmpty())
        throw rtl::Exception(QStringLiteral("--backup and --restore do not go together"));
    if (o.dryRun && !o.sendReminders)
        throw rtl::Exception(QStringLiteral("--dry-run goes with --send-reminders"));
    // The two differ just when one file is given without the other; both or neither pass.
    if (s.tlsCert.isEmpty() != s.tlsKey.isEmpty())
        throw rtl::Exception(QStringLiteral("--tls-cert and --tls-key go together"));
    // SQLite creates its file but not the folders that lead to it.
    if (!s.database.startsWith(QLatin1String("postgres")))
        QDir().mkpath(QFileInfo(s.database).absolutePath());
    if (!s.smtp.url.isEmpty() && s.smtp.from.isEmpty())
        s.smtp.from = s.smtp.user;
    if (s.smtp.url.startsWith(QLatin1String("smtps://")))
        s.smtp.security = QStringLiteral("ssl");
    else if (s.smtp.security == QLatin1String("ssl") && s.smtp.url.startsWith(QLatin1String("smtp://")))
        s.smtp.url.replace(0, 4, QStringLiteral("smtps")); // SSL means TLS from the first byte
    return o;
}

// Meant for settings that parseOptions() has completed, as it copies the database names without
// filling in defaults.
Storage storageOf(const Settings &settings)
{
    return Storage{settings.database, settings.clientDatabase, Limits{settings.statementSeconds}};
}

// parseOptions() looks here for the option's name followed by a space, so that --smtp is not
// mistaken for --smtp-url. An option with a value that is not listed in that form is refused when
// written as --name value. The defaults named are plain text and must be kept in step by hand.
QString usage()
{
    return QStringLiteral(
        "Usage: pravel-appserver [options]\n"
        "  --db PATH|URL             SQLite file (default ~/.local/share/pravel/appserver.sqlite)\n"
        "                            or postgresql://user@host:port/database\n"
        "  --db-client URL           PostgreSQL: the role client SQL runs as (default: the --db\n"
        "                            user with \"_client\" added, password from ~/.pgpass)\n"
        "  --print-pg-setup          print what a superuser runs once in the database\n"
        "  --check-schema            report the schema's version and what start-up would change\n"
        "  --backup FILE             write a consistent copy of the database to a new FILE\n"
        "                            (SQLite while serving; PostgreSQL through pg_dump)\n"
        "  --restore FILE            fill an empty database from such a copy\n"
        "  --listen HOST:PORT        address to serve (default 127.0.0.1:8211)\n"
        "  --tls-cert FILE --tls-key FILE   serve https with this certificate\n"
        "  --key-file FILE           key that seals mailbox passwords (created when missing;\n"
        "                            default beside the default database)\n"
        "  --init-demo               create the demo companies, staff and users in an empty database\n"
        "  --demo-password TEXT      password of the demo users (default \"pravel\")\n"
        "  --generate-declarations N add N declarations of company 1 (benchmarks)\n"
        "  --no-serve                stop after creating the tables and the data asked for\n"
        "  --threads N               request threads at most (default 128)\n"
        "  --session-hours N         idle time after which a session ends (default 12)\n"
        "  --statement-seconds N     time limit of a client's statement (default 30)\n"
        "  --max-answer-mb N         largest answer (default 256)\n"
        "  --max-request-mb N        largest request of a session (default 16)\n"
        "  --connections-per-client N  connections of one address served at once (default 64)\n"
        "  --relay HOST:PORT,...     servers a session may ask to be relayed to (default none)\n"
        "  --smtp-url URL            smtp://host:port or smtps://host:port for outgoing mail\n"
        "  --smtp-security MODE      starttls (default), ssl or none\n"
        "  --smtp-user NAME --smtp-password-file FILE --smtp-from ADDRESS --smtp-ca-file FILE\n"
        "  --smtp-attempts N         deliveries tried before a mail is marked failed (default 5)\n"
        "  --smtp-retry-seconds N    pause before the first retry, doubled each time (default 30)\n"
        "  --send-reminders          queue the deadline reminders due today and stop (delivered\n"
        "                            now when --smtp-url is given, else by the serving server)\n"
        "  --dry-run                 with --send-reminders: list the mails, one a line, queue none\n"
        "  --reminders-date DD/MM/YYYY  with --send-reminders: the day they are due on (default today)\n"
        "  --reminders-at HH:MM      queue the reminders due each day at this time (default: never)\n"
        "  --reminder-days N,...     working days before a limit that a reminder goes out\n"
        "                            (default 5,2,0; and once on the first working day overdue)\n"
        "  --config FILE             read name=value settings (option names without dashes)\n"
        "  --help                    this text\n"
        "  --version                 the server's version\n");
}

} // namespace server
