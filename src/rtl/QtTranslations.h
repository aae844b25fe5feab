#pragma once
// Qt's own texts (standard dialogs, context menus of text boxes, OK/Cancel) in Spanish, the
// language of the windows.

namespace rtl {

// Installs Qt's Spanish translation into the running application once per process, whichever
// of the host and the module asks first. False when the translation file is not installed.
bool InstallQtSpanish();

} // namespace rtl
