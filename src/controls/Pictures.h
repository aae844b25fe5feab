#pragma once
// The pictures of the field components (glyphs, navigator buttons, the calendar background).
#include <QPixmap>
#include <QSize>
#include <QString>

namespace controls {

// The picture named NAME drawn at SIZE (see ui::resourcePixmap).
QPixmap picture(const QString &name, QSize size = QSize());

} // namespace controls
