#pragma once
// The work of the library's four exported functions, which add only the error boundary.
#include <QString>

class QWidget;

namespace data {
class SClientDataSet;
class SDCOMConnection;
} // namespace data

namespace chartlib {

// A new chart over the dataset's rows; answers whether one was saved.
bool GenerarGrafica(QWidget *parent, data::SDCOMConnection *server, data::SClientDataSet *dataset,
                    const QString &user, const QString &program);
// Saved chart number of the program over the dataset's rows; answers whether it was saved again.
bool AbrirGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, int number, data::SClientDataSet *dataset,
                          const QString &program);
// Renames or redesigns the program's charts; answers whether any changed.
bool EditarGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, const QString &program);
// Deletes some of the program's charts; answers whether any was deleted.
bool EliminarGraficaDinamica(QWidget *parent, data::SDCOMConnection *server, const QString &program);

} // namespace chartlib
