// The suite's error library: one exported function that shows an error the caller met.
#include "ErrorDialog.h"
#include "dialogs/LibraryVersion.h"

#include <QApplication>
#include <QWidget>
#include <cstdint>

PRAVEL_LIBRARY_VERSION("ErrorLib", "Ventana de errores de Pravel")

namespace {

QString fromUtf16(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

QWidget *widgetOf(intptr_t handle)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (intptr_t(w->winId()) == handle) return w;
    }
    return nullptr;
}

} // namespace

// Shows the error window-modal over the caller's window and returns at once: the caller goes
// on with its event loop, and the user closes the window. Kind is one letter: "R" resources,
// "D" database, "C" conversion, "X" other, "G" no error object. Answers 1 when shown.
extern "C" __attribute__((visibility("default"))) intptr_t
PGnMostrarError(intptr_t window, const char16_t *title, const char16_t *kind, const char16_t *message,
                intptr_t /*reserved*/)
{
    if (!qApp) return 0;
    const QString kindText = fromUtf16(kind);
    auto *dialog = new suite::ErrorDialog(widgetOf(window), fromUtf16(title),
                                          kindText.isEmpty() ? QLatin1Char('X') : kindText.at(0),
                                          fromUtf16(message));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return 1;
}
