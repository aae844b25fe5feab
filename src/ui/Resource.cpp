#include "Resource.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace ui {

QPixmap resourcePixmap(const QString &name, QSize size)
{
    const QString path = QStringLiteral(":/pravel/") + name;
    if (!QFile::exists(path)) return QPixmap();
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        QPixmap picture(path);
        return size.isEmpty() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap picture(size.isEmpty() ? svg.defaultSize() : size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    return picture;
}

} // namespace ui
