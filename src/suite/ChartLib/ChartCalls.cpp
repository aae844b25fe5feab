/*
 * Runs one modal window for each chart action over the saved charts of one program, and answers
 * whether that window saved, changed or deleted something. A missing connection, or closed data
 * where rows are needed, raises before a window is built. In each function the SavedCharts object
 * is created before the window that uses it, so it is also destroyed after it.
 */
#include "ChartCalls.h"

#include "ChartWindow.h"
#include "DeleteChartsWindow.h"
#include "EditChartsWindow.h"
#include "SavedCharts.h"

#include "data/SClientDataSet.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

namespace chartlib {

namespace {

data::SDCOMConnection &connected(data::SDCOMConnection *server)
{
    if (!server) throw rtl::Exception(QStringLiteral("No hay conexión con el servidor de aplicaciones para las gráficas."));
    return *server;
}

const data::SClientDataSet &withData(data::SClientDataSet *dataset)
{
    if (!dataset || !dataset->Active()) throw rtl::Exception(QStringLiteral("La ventana no tiene datos abiertos para graficar."));
    return *dataset;
}

bool show(ChartWindow &window)
{
    // The answer comes from the window's own flag, not from the modal result: its close button
    // accepts the dialog whether or not a chart was saved.
    ui::Dialogs::instance().runModal(window);
    return window.saved();
}

} // namespace

bool GenerarGrafica(QWidget *parent, data::SDCOMConnection *server, data::SClientDataSet *dataset, const QString &user,
                    const QString &program)
{
    SavedCharts charts(&connected(server), program, user);
    ChartWindow window(parent, withData(dataset), charts);
    return show(window);
}

bool AbrirGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, int number, data::SClientDataSet *dataset,
                          const QString &program)
{
    SavedCharts charts(&connected(server), program, QString());
    const ChartDefinition definition = charts.Definition(number);
    // With a number given, the window's save() writes back to that chart through Redesign and asks
    // for no name.
    ChartWindow window(parent, withData(dataset), charts, number);
    window.setDefinition(definition);
    return show(window);
}

bool EditarGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, const QString &program)
{
    SavedCharts charts(&connected(server), program, QString());
    EditChartsWindow window(parent, charts);
    ui::Dialogs::instance().runModal(window);
    return window.changed();
}

bool EliminarGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, const QString &program)
{
    SavedCharts charts(&connected(server), program, QString());
    DeleteChartsWindow window(parent, charts);
    ui::Dialogs::instance().runModal(window);
    return window.deleted();
}

} // namespace chartlib
