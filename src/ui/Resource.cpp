/*
 * Loads an embedded picture by name, drawing or scaling it to the wanted size, and keeps the
 * result in Qt's application-wide pixmap cache.
 */
#include "Resource.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ui {

namespace {

QPixmap render(const QString &path, QSize size)
{
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        QPixmap picture(path);
        return size.isEmpty() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap picture(size.isEmpty() ? svg.defaultSize() : size);
    // A new pixmap has undefined content, which would show wherever the drawing leaves it
    // transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    return picture;
}

} // namespace

QPixmap resourcePixmap(const QString &name, QSize size)
{
    const QString path = QStringLiteral(":/pravel/") + name;
    if (!QFile::exists(path)) return QPixmap();
    // Windows open and close many times in a session: each picture is drawn once.
    const QString key = QStringLiteral("pravel:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap picture;
    // The size is part of the key, so 16x16 and 32x32 are separate entries; one the cache has
    // dropped is drawn again.
    if (!QPixmapCache::find(key, &picture)) {
        picture = render(path, size);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace ui
