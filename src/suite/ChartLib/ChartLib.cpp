// The suite's chart library: the master form hands over its window, its connection, its main
// dataset and the program code; the library shows, saves, edits and deletes the program's charts.
// Nothing may cross the exported calls: each runs its work at the boundary.
#include "ChartCalls.h"

#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "suite/Boundary/LibraryBoundary.h"

#include <QString>
#include <type_traits>

PRAVEL_LIBRARY_VERSION("ChartLib", "Cubo y gráficas de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

using suite::AtBoundary;
using suite::WindowOf;
using suite::Wide;

PRAVEL_EXPORT void FGenerarGrafica(intptr_t window, data::SDCOMConnection *server, data::SClientDataSet *dataset,
                                   const char16_t *user, const char16_t *program)
{
    AtBoundary([&] { chartlib::GenerarGrafica(WindowOf(window), server, dataset, Wide(user), Wide(program)); });
}

PRAVEL_EXPORT void FAbrirGraficaDinamica(intptr_t window, data::SDCOMConnection *server, int16_t number,
                                         data::SClientDataSet *dataset, const char16_t *program)
{
    AtBoundary([&] { chartlib::AbrirGraficaDinamica(WindowOf(window), server, number, dataset, Wide(program)); });
}

PRAVEL_EXPORT void FEditarGraficaDinamica(intptr_t window, data::SDCOMConnection *server, const char16_t *program)
{
    AtBoundary([&] { chartlib::EditarGraficaDinamica(WindowOf(window), server, Wide(program)); });
}

PRAVEL_EXPORT void FEliminarGraficaDinamica(intptr_t window, data::SDCOMConnection *server, const char16_t *program)
{
    AtBoundary([&] { chartlib::EliminarGraficaDinamica(WindowOf(window), server, Wide(program)); });
}

// The exported functions have the signatures the master form looks them up with.
static_assert(std::is_same_v<decltype(&FGenerarGrafica), framework::suite::FGenerarGrafica>);
static_assert(std::is_same_v<decltype(&FAbrirGraficaDinamica), framework::suite::FAbrirGraficaDinamica>);
static_assert(std::is_same_v<decltype(&FEditarGraficaDinamica), framework::suite::FEditarGraficaDinamica>);
static_assert(std::is_same_v<decltype(&FEliminarGraficaDinamica), framework::suite::FEliminarGraficaDinamica>);
