/*
 * Creates one subfolder per variable and points the environment at it, so it must be constructed
 * before code that reads those variables.
 */
#include "PrivateHome.h"

#include <QDir>
#include <QFile>

namespace testsupport {

PrivateHome::PrivateHome()
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PRAVEL_ROOT"}) {
        const QString folder = m_folder.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        // Set explicitly, since the umask may leave new folders open to others.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
}

} // namespace testsupport
