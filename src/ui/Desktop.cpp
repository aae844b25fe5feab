/*
 * Sends program starts and address openings to Qt through one replaceable object: instance() picks
 * the installed override, or a static real one when none is set.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace ui {

namespace {
Desktop *installed = nullptr;
}

Desktop &Desktop::instance()
{
    static Desktop real;
    return installed ? *installed : real;
}

void Desktop::setInstance(Desktop *desktop) { installed = desktop; }

bool Desktop::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool Desktop::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace ui
