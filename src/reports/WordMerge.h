#pragma once
// The pieces of a Word mail merge that need no window: the default folder and names of a new
// merge, the field lists of a stored definition, the tab-separated data file and the blank
// template.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace dialogs {
class TFrmProceso;
}

namespace reports {

struct WordMergeDefinition;

struct MergeNames {
    QString Nombre;
    QString ArchivoDatos;
    QString ArchivoPlantilla;
};

// The desktop folder's "Pravel Combinacion Word" with a trailing separator, created when
// missing; empty when it cannot be created.
QString CarpetaCombinacion();

// Names for the first number from count + 1 up that no saved definition has.
MergeNames NombresPorDefecto(const QList<int> &savedNumbers, const QString &forma);

// Splits a stored field list into the names the dataset has and their display labels.
void GenerarListas(QStringList &pStlCodigos, QStringList &pStlTitulos, const QString &pStListaCampos,
                   const db::DataSet &dataSet);

// Writes the data file from the dataset's rows, asking before an existing file is replaced.
// False when the user kept the existing file.
bool GenerarArchivoPlano(const QString &pStArchivo, const QStringList &pStlCodigos, const QStringList &pStlTitulos,
                         db::DataSet *dataSet, dialogs::TFrmProceso &progreso);

// Writes the blank Letter template when the file does not exist yet.
void CrearPlantilla(const QString &pStArchivoPlantilla);

// Creates the template when missing and starts the word processor of textos.ini (section
// PROGRAMAS, key Word) on it; says so in an error box when it cannot be started.
void AbrirAplicacionWord(const QString &pStArchivoPlantilla);

// Runs a saved definition: both files must exist; the data file is written again from the
// dataset's rows and the word processor opened on the template.
void AbrirCombinacion(const WordMergeDefinition &definition, db::DataSet *dataSet, dialogs::TFrmProceso &progreso);

// Fills the template's «Display label» fields from every row of the dataset into one document,
// a page per row. Fields the chosen titles do not have are refused by name.
void CombinarDocumento(const QString &plantilla, const QString &destino, const QStringList &pStlCodigos,
                       const QStringList &pStlTitulos, db::DataSet &dataSet);

} // namespace reports
