/*
 * Builds the files of a mail merge and joins them in one of two ways. AbrirCombinacion rewrites
 * the tab-separated data file from the dataset and leaves the merging to the word processor it
 * starts on the template; CombinarDocumento fills the template itself and saves the finished
 * document. Both work from two parallel lists, field codes and titles, where the same index means
 * the same column. The dataset's cursor is moved to read the rows and ends on the first one.
 */
#include "WordMerge.h"

#include "DocxTemplate.h"
#include "DocxWriter.h"
#include "SavedNumbers.h"
#include "WordMerges.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "dialogs/FrmProceso.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace reports {

QString CarpetaCombinacion()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                               .filePath(QStringLiteral("Pravel Combinacion Word"));
    // mkpath also succeeds when the folder is already there, so only a real failure gives the
    // empty string.
    if (!QDir().mkpath(folder))
        return {};
    return folder + QLatin1Char('/');
}

MergeNames NombresPorDefecto(const QList<int> &savedNumbers, const QString &forma)
{
    const int number = PrimerNumeroLibre(savedNumbers);
    // Pads to at least two digits: with 1 and 2 saved and forma "X", the data file is
    // CW_Data03_X.txt, while number 120 keeps its three digits.
    const QString digits = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("Combinación Word %1").arg(number),
            QStringLiteral("CW_Data") + digits + QLatin1Char('_') + forma + QStringLiteral(".txt"),
            QStringLiteral("CW_Plan") + digits + QLatin1Char('_') + forma + QStringLiteral(".docx")};
}

void GenerarListas(QStringList &pStlCodigos, QStringList &pStlTitulos, const QString &pStListaCampos,
                   const db::DataSet &dataSet)
{
    QString rest = pStListaCampos;
    // Each turn cuts off the text up to the next comma; without a comma the remainder is the last
    // name and the loop ends.
    while (!rest.trimmed().isEmpty()) {
        const int comma = rest.indexOf(QLatin1Char(','));
        const QString name = (comma < 0 ? rest : rest.left(comma)).trimmed();
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        // A name the dataset lacks is left out of both lists, which keeps their indexes in step.
        // The code stored is the field's own name, not the spelling in the list.
        if (const db::Field *field = dataSet.FindField(name)) {
            pStlCodigos.append(field->FieldName());
            pStlTitulos.append(field->DisplayLabel());
        }
    }
}

namespace {

// Ends each value with a tab, the last one too, so the title line and the rows have the same
// shape.
QByteArray line(const QStringList &values)
{
    QByteArray text;
    for (const QString &value : values)
        text += value.toUtf8() + '\t';
    return text + "\r\n";
}

QByteArray lineaDeRegistro(const db::DataSet &dataSet, const QStringList &codigos)
{
    QStringList values;
    for (const QString &code : codigos)
        values.append(dataSet.FieldByName(code)->Text());
    return line(values);
}

// True means leave the file alone. Any answer other than Yes counts as that, including closing the
// box.
bool conservarExistente(const QString &archivo)
{
    if (!QFileInfo::exists(archivo))
        return false;
    return ui::Dialogs::instance().MessageBox(QStringLiteral("Desea Sobreescribir el Archivo de Datos Existente?"),
                                              ui::Dialogs::applicationTitle(), ui::MB_YESNO | ui::MB_ICONQUESTION)
        != ui::IDYES;
}

void escribir(const QString &archivo, const QByteArray &contents)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the former data file as it was.
    QSaveFile file(archivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw rtl::EInOutError(file.errorString() + QStringLiteral(": ") + archivo);
}

} // namespace

bool GenerarArchivoPlano(const QString &pStArchivo, const QStringList &pStlCodigos, const QStringList &pStlTitulos,
                         db::DataSet *dataSet, dialogs::TFrmProceso &progreso)
{
    if (!dataSet)
        throw rtl::Exception(QStringLiteral("No Ha Sido Asignado SQL Interno."));
    // Asked before the rows are read, so a refusal leaves the cursor and the progress window
    // untouched.
    if (conservarExistente(pStArchivo))
        return false;
    QByteArray contents = line(pStlTitulos);
    // Bound controls would otherwise follow the cursor through each row; they are enabled again
    // once it is back on the first one.
    dataSet->DisableControls();
    progreso.Inicializar(dataSet->RecordCount());
    dataSet->First();
    while (!dataSet->Eof() && progreso.FContinuarProceso) {
        progreso.NombreItemActual(QStringLiteral("Generando Registros..."));
        progreso.MensajeDelProceso(QStringLiteral("Combinación con Word"));
        contents += lineaDeRegistro(*dataSet, pStlCodigos);
        dataSet->Next();
        progreso.ItemActualTerminado();
    }
    progreso.close();
    dataSet->First();
    dataSet->EnableControls();
    escribir(pStArchivo, contents);
    return true;
}

void CrearPlantilla(const QString &pStArchivoPlantilla)
{
    // An existing template is never rewritten, since it may hold the user's own letter.
    if (!QFileInfo::exists(pStArchivoPlantilla))
        DocxWriter().Save(pStArchivoPlantilla);
}

void AbrirAplicacionWord(const QString &pStArchivoPlantilla)
{
    CrearPlantilla(pStArchivoPlantilla);
    const rtl::IniFile ini(rtl::PravelPath(QStringLiteral("Version/textos.ini")));
    // Splits program from arguments: the default gives "libreoffice" with "--writer", and the
    // template path goes last. An empty setting gives an empty list, which ends in the error box
    // below.
    QStringList command = QProcess::splitCommand(
        ini.ReadString(QStringLiteral("PROGRAMAS"), QStringLiteral("Word"), QStringLiteral("libreoffice --writer")));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = !command.isEmpty()
        && ui::Desktop::instance().startProgram(command.takeFirst(), command << pStArchivoPlantilla);
    QGuiApplication::restoreOverrideCursor();
    if (!started)
        ui::Dialogs::instance().MessageBox(
            QStringLiteral("No Fue Posible Abrir la Aplicación Word\rPosiblemente No se encuentra instalado."),
            ui::Dialogs::applicationTitle(), ui::MB_ICONERROR);
}

void AbrirCombinacion(const WordMergeDefinition &definition, db::DataSet *dataSet, dialogs::TFrmProceso &progreso)
{
    if (!QFileInfo::exists(definition.RutaPlantilla))
        throw rtl::Exception(QStringLiteral("Archivo de Plantilla de Word ") + definition.RutaPlantilla
                             + QStringLiteral(" no Encontrato."));
    if (!QFileInfo::exists(definition.RutaDatos))
        throw rtl::Exception(QStringLiteral("Archivo de Datos para Combinación ") + definition.RutaDatos
                             + QStringLiteral(" no Encontrato."));
    // Without a dataset the lists stay empty and GenerarArchivoPlano raises its own error.
    QStringList codes, titles;
    if (dataSet)
        GenerarListas(codes, titles, definition.Campos, *dataSet);
    // The data file exists at this point, so the user is asked about replacing it. The answer does
    // not stop the merge: Word opens with the data file kept or new.
    GenerarArchivoPlano(definition.RutaDatos, codes, titles, dataSet, progreso);
    AbrirAplicacionWord(definition.RutaPlantilla);
}

void CombinarDocumento(const QString &plantilla, const QString &destino, const QStringList &pStlCodigos,
                       const QStringList &pStlTitulos, db::DataSet &dataSet)
{
    DocxTemplate letter(plantilla);
    // Word names a merge field after its title with underscores for spaces, in any case.
    const auto column = [&pStlTitulos](const QString &name) {
        // The first matching title wins: "Fecha Ingreso" answers to the field FECHA_INGRESO.
        for (int i = 0; i < pStlTitulos.size(); ++i)
            if (pStlTitulos[i] == name
                || QString(pStlTitulos[i]).replace(QLatin1Char(' '), QLatin1Char('_')).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Gathers all the unknown fields before any row is read, so the message names them together
    // and the copies below do not look up a code at index -1.
    QStringList unknown;
    for (const QString &name : letter.FieldNames())
        if (column(name) < 0)
            unknown.append(name);
    if (!unknown.isEmpty())
        throw rtl::Exception(QStringLiteral("Campos de la plantilla que la combinación no tiene: ")
                             + unknown.join(QStringLiteral(", ")));
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        letter.AddCopy([&](const QString &name) { return dataSet.FieldByName(pStlCodigos[column(name)])->Text(); });
    dataSet.First();
    letter.Save(destino);
}

} // namespace reports
