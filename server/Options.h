#pragma once
#include "Database.h"
#include "Settings.h"

#include <QDate>
#include <QStringList>

namespace server {

struct Options {
    Settings settings;
    bool initDemo = false;
    int declarations = 0;
    bool serve = true;
    bool help = false;
    bool printPgSetup = false;
    bool checkSchema = false;
    QString backupFile;  // --backup: write a copy of the database there and stop
    QString restoreFile; // --restore: fill the empty database from that copy and stop
    bool sendReminders = false; // --send-reminders: queue the reminders due and stop
    bool dryRun = false;        // with --send-reminders: only list them
    QDate remindersDate = QDate::currentDate(); // the day they are due on
};

// Reads the command line (and a settings file named by --config, whose "name=value" lines use
// the option names without dashes). Raises rtl::Exception on a wrong option.
Options parseOptions(const QStringList &arguments);
QString usage();

// Where the settings put the data.
Storage storageOf(const Settings &settings);

} // namespace server
