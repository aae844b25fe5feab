#pragma once
// What the window says about the database engine the server runs on.
#include "ui/Color.h"

#include <QString>

namespace framework {

// The caption of the menu item "InfoBde".
QString EngineText(const QString &motor, const QString &base, const QString &servidor, const QString &protocolo);
// The colour of the engine swatch; clBtnFace for an engine without a colour of its own.
ui::TColor EngineColor(const QString &motor, bool traza);

} // namespace framework
