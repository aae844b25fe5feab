// The suite's report manager: the saved dynamic reports of every program the user may open,
// over the connection of the module window that asked for it.
#include "ReportManagerWindow.h"
#include "SessionConnection.h"

#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QApplication>

PRAVEL_LIBRARY_VERSION("ReportManager", "Administrador de reportes de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void showError(const std::exception &error)
{
    ui::Dialogs::instance().MessageDlg(rtl::ExceptionMessage(error), ui::mtError, ui::mbOK);
}

} // namespace

PRAVEL_EXPORT void MostrarPantalla()
{
    static_assert(std::is_same_v<decltype(&MostrarPantalla), framework::suite::MostrarPantalla>);
    // Errors of the window's own handlers are shown by this library's application object.
    if (!rtl::Application::instance().OnException) rtl::Application::instance().OnException = showError;
    try {
        data::SDCOMConnection *connection = reportmanager::FindSessionConnection();
        if (!connection) throw rtl::Exception(QStringLiteral("No hay una sesión abierta con el servidor de aplicaciones."));
        reportmanager::ReportManagerWindow window(*connection, QApplication::activeWindow());
        ui::Dialogs::instance().runModal(window);
    } catch (const std::exception &error) {
        // Nothing may cross the exported call: the failure is told here.
        showError(error);
    }
}
