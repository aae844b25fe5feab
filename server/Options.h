#pragma once
#include "Settings.h"

#include <QStringList>

namespace server {

struct Options {
    Settings settings;
    bool initDemo = false;
    int declarations = 0;
    bool serve = true;
    bool help = false;
    bool printPgSetup = false;
};

// Reads the command line (and a settings file named by --config, whose "name=value" lines use
// the option names without dashes). Raises rtl::Exception on a wrong option.
Options parseOptions(const QStringList &arguments);
QString usage();

} // namespace server
