#pragma once
// The functions the master form looks up in the suite's chart, mail and report manager
// libraries, one signature for the caller and the library alike. Texts are UTF-16 and
// NUL-terminated; the window is the application window's handle (its QWidget pointer).
#include <QString>

#include <cstdint>

namespace data {
class SClientDataSet;
class SDCOMConnection;
} // namespace data

namespace framework::suite {

inline constexpr const char *ChartLibrary = "ChartLib";
inline constexpr const char *MailLibrary = "MailLib";
inline constexpr const char *ReportManagerLibrary = "ReportManager";

using FGenerarGrafica = void (*)(intptr_t window, data::SDCOMConnection *server, data::SClientDataSet *dataset,
                                 const char16_t *user, const char16_t *program);
using FAbrirGraficaDinamica = void (*)(intptr_t window, data::SDCOMConnection *server, int16_t number,
                                       data::SClientDataSet *dataset, const char16_t *program);
using FEditarGraficaDinamica = void (*)(intptr_t window, data::SDCOMConnection *server, const char16_t *program);
using FEliminarGraficaDinamica = void (*)(intptr_t window, data::SDCOMConnection *server, const char16_t *program);
using FGenerarCorreo = void (*)(intptr_t window, data::SDCOMConnection *server, const char16_t *program,
                                const char16_t *sql, const char16_t *password, const char16_t *user);
using MostrarPantalla = void (*)();

} // namespace framework::suite
