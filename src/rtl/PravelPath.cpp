/*
 * Works out the suite's folder from the environment on each call and joins relative paths to it;
 * an empty variable counts as unset.
 */
#include "PravelPath.h"

#include <QDir>

namespace rtl {

QString PravelRoot()
{
    const QString root = qEnvironmentVariable("PRAVEL_ROOT");
    if (!root.isEmpty()) return QDir::cleanPath(root);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/pravel"));
}

QString PravelPath(const QString &relative)
{
    QString path = relative;
    // Turned first, so that the loop below strips leading backslashes as well.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return QDir::cleanPath(PravelRoot() + QLatin1Char('/') + path);
}

} // namespace rtl
