#pragma once
// Pictures compiled into the program, looked up by the resource name the windows use.
#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// The picture named NAME (":/pravel/NAME"), drawn at SIZE; a null pixmap when there is none.
// Vector pictures are drawn at SIZE, others scaled to it; an empty SIZE keeps the picture's own.
QPixmap resourcePixmap(const QString &name, QSize size = QSize());

} // namespace ui
