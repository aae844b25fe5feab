// The suite's report manager: the saved dynamic reports of every program the user may open,
// over the connection of the module window that asked for it.
#include "ReportManagerWindow.h"
#include "SessionConnection.h"

#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "rtl/Exception.h"
#include "suite/Boundary/LibraryBoundary.h"
#include "ui/Dialogs.h"

#include <QApplication>

PRAVEL_LIBRARY_VERSION("ReportManager", "Administrador de reportes de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

PRAVEL_EXPORT void MostrarPantalla()
{
    static_assert(std::is_same_v<decltype(&MostrarPantalla), framework::suite::MostrarPantalla>);
    suite::AtBoundary([] {
        data::SDCOMConnection *connection = reportmanager::FindSessionConnection();
        if (!connection) throw rtl::Exception(QStringLiteral("No hay una sesión abierta con el servidor de aplicaciones."));
        reportmanager::ReportManagerWindow window(*connection, QApplication::activeWindow());
        ui::Dialogs::instance().runModal(window);
    });
}
