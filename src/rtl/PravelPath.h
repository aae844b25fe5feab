#pragma once
// The suite's own folder (c:\Pravel on Windows): $PRAVEL_ROOT, else $XDG_DATA_HOME/pravel,
// else ~/.local/share/pravel.
#include <QString>

namespace rtl {

QString PravelRoot();
// A path below the suite's folder, e.g. PravelPath("Version/textos.ini"). Backslashes count as
// folder separators, so relative paths written the Windows way work too.
QString PravelPath(const QString &relative);

} // namespace rtl
