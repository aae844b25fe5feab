// The suite's chart library: the master form hands over its window, its connection, its main
// dataset and the program code; the library shows, saves, edits and deletes the program's charts.
#include "ChartCalls.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QWidget>

PRAVEL_LIBRARY_VERSION("ChartLib", "Cubo y gráficas de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString wide(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

void showError(const QString &message) { ui::Dialogs::instance().MessageDlg(message, ui::mtError, ui::mbOK); }

// The caller's window, given as its pointer or its native handle; only live widgets are compared
// with it, so a stale or foreign value finds nothing.
QWidget *windowOf(intptr_t handle)
{
    if (!handle) return nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (reinterpret_cast<intptr_t>(widget) == handle || (widget->internalWinId() && intptr_t(widget->internalWinId()) == handle))
            return widget;
    return nullptr;
}

// Nothing may cross the exported call: failures are told here, and so are those of the
// library's own windows, whose error display this library's application object is.
template <typename F> void boundary(F work)
{
    rtl::Application &application = rtl::Application::instance();
    if (!application.OnException)
        application.OnException = [](const std::exception &error) { showError(rtl::ExceptionMessage(error)); };
    try {
        work();
    } catch (const rtl::EAbort &) {
    } catch (const std::exception &error) {
        showError(rtl::ExceptionMessage(error));
    } catch (...) {
        showError(QStringLiteral("Error inesperado en la librería de gráficas."));
    }
}

} // namespace

PRAVEL_EXPORT void FGenerarGrafica(intptr_t window, data::SDCOMConnection *server, data::SClientDataSet *dataset,
                                   const char16_t *user, const char16_t *program)
{
    boundary([&] { chartlib::GenerarGrafica(windowOf(window), server, dataset, wide(user), wide(program)); });
}

PRAVEL_EXPORT void FAbrirGraficaDinamica(intptr_t window, data::SDCOMConnection *server, int16_t number,
                                         data::SClientDataSet *dataset, const char16_t *program)
{
    boundary([&] { chartlib::AbrirGraficaDinamica(windowOf(window), server, number, dataset, wide(program)); });
}

PRAVEL_EXPORT void FEditarGraficaDinamica(intptr_t window, data::SDCOMConnection *server, const char16_t *program)
{
    boundary([&] { chartlib::EditarGraficaDinamica(windowOf(window), server, wide(program)); });
}

PRAVEL_EXPORT void FEliminarGraficaDinamica(intptr_t window, data::SDCOMConnection *server, const char16_t *program)
{
    boundary([&] { chartlib::EliminarGraficaDinamica(windowOf(window), server, wide(program)); });
}

// The exported functions have the signatures the master form looks them up with.
static_assert(std::is_same_v<decltype(&FGenerarGrafica), framework::suite::FGenerarGrafica>);
static_assert(std::is_same_v<decltype(&FAbrirGraficaDinamica), framework::suite::FAbrirGraficaDinamica>);
static_assert(std::is_same_v<decltype(&FEditarGraficaDinamica), framework::suite::FEditarGraficaDinamica>);
static_assert(std::is_same_v<decltype(&FEliminarGraficaDinamica), framework::suite::FEliminarGraficaDinamica>);
