#pragma once
// Writes a picture of a widget to ${PRAVEL_BUILD_DIR}/screenshots/NAME.png for people to look at.
#include <QDir>
#include <QImage>
#include <QWidget>

namespace uisupport {

inline QString saveScreenshot(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRAVEL_BUILD_DIR", QStringLiteral(".")) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return picture.save(path) ? path : QString();
}

inline QString saveScreenshot(QWidget &widget, const QString &name) { return saveScreenshot(widget.grab().toImage(), name); }

} // namespace uisupport
