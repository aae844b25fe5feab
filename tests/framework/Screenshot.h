/*
 * Renders a widget to a PNG named by the caller and returns the path, creating the folder on the
 * way.
 */
#pragma once
// Writes a picture of a window into the build folder's screenshots folder.
#include <QDir>
#include <QString>
#include <QWidget>

inline QString SaveScreenshot(QWidget &window, const QString &name)
{
    // A non-empty environment variable takes precedence over the path compiled in through the
    // macro of the same name.
    const QString folder = QString::fromLocal8Bit(qgetenv("PRAVEL_BUILD_DIR").isEmpty()
                                                      ? QByteArray(PRAVEL_BUILD_DIR)
                                                      : qgetenv("PRAVEL_BUILD_DIR"))
                           + QStringLiteral("/screenshots");
    // Saving does not create folders, so this has to come first; an existing folder is fine.
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    window.grab().save(path);
    return path;
}
