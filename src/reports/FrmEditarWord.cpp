/*
 * Lets the user pick a saved Word merge, change its name, data file or template, and write the
 * change back through the WordMerges object it was given. Cargar fills the list, a row change
 * makes mostrar split the stored paths into folder labels and file boxes, and Actualizar joins
 * them again for fMerges.Update. Cargar has to run before there is a row to select. A row of
 * LstDocumentos and the same index in its Codigos stand for one definition, so both must change
 * together.
 */
#include "FrmEditarWord.h"

#include "PravelLogo.h"
#include "WordMerges.h"

#include "controls/KsListCodigo.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// Adds the trailing slash that QFileInfo::path leaves off, because Actualizar joins label and file
// box without a separator: "C:/datos/a.txt" gives "C:/datos/", and a bare "a.txt" gives "./".
QString carpeta(const QString &path)
{
    return QFileInfo(path).path() + QLatin1Char('/');
}

} // namespace

TFrmEditarWord::TFrmEditarWord(QWidget *AOwner, WordMerges &merges)
    : QDialog(AOwner)
    , fMerges(merges)
{
    setObjectName(QStringLiteral("FrmEditarWord"));
    setWindowTitle(QStringLiteral("Pravel - Combinación con Word"));
    setFixedSize(385, 393);
    auto *header = new QLabel(QStringLiteral("<b>Editar</b><br>Combinación con Word"), this);
    QLabel *logo = pravelLogo(this);
    LstDocumentos = new controls::TKsListCodigo(this);
    LstDocumentos->setObjectName(QStringLiteral("LstDocumentos"));
    EdtNombre = new QLineEdit(this);
    EdtNombre->setObjectName(QStringLiteral("EdtNombre"));
    LblDirDatos = new QLabel(this);
    LblDirPlantilla = new QLabel(this);
    BtnDirDatos = new QPushButton(QStringLiteral("..."), this);
    BtnDirPlantilla = new QPushButton(QStringLiteral("..."), this);
    EdtArchivoDatos = new QLineEdit(this);
    EdtArchivoPlantilla = new QLineEdit(this);
    BtnActualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
    BtnActualizar->setDefault(true);
    BtnActualizar->setEnabled(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    top->addWidget(logo);
    auto *files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Nuevo Nombre Reporte"), this), 0, 0, 1, 2);
    files->addWidget(EdtNombre, 1, 0, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("Archivo de Datos"), this), 2, 0, 1, 2);
    files->addWidget(LblDirDatos, 3, 0);
    files->addWidget(BtnDirDatos, 3, 1);
    files->addWidget(EdtArchivoDatos, 4, 0, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("Archivo Plantilla"), this), 5, 0, 1, 2);
    files->addWidget(LblDirPlantilla, 6, 0);
    files->addWidget(BtnDirPlantilla, 6, 1);
    files->addWidget(EdtArchivoPlantilla, 7, 0, 1, 2);
    files->setColumnStretch(0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnActualizar);
    buttons->addWidget(BtnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Seleccione el Documento a Editar :"), this));
    layout->addWidget(LstDocumentos, 1);
    layout->addLayout(files);
    layout->addLayout(buttons);

    connect(LstDocumentos, &QListWidget::currentRowChanged, this, ui::guarded([this](int row) { mostrar(row); }));
    // textEdited fires for typing but not for setText, so mostrar can fill the boxes without
    // enabling BtnActualizar.
    for (QLineEdit *edit : {EdtNombre, EdtArchivoDatos, EdtArchivoPlantilla})
        connect(edit, &QLineEdit::textEdited, this, [this] { cambiado(); });
    connect(BtnDirDatos, &QPushButton::clicked, this, ui::guarded([this] { elegirCarpeta(LblDirDatos); }));
    connect(BtnDirPlantilla, &QPushButton::clicked, this, ui::guarded([this] { elegirCarpeta(LblDirPlantilla); }));
    connect(BtnActualizar, &QPushButton::clicked, this, ui::guarded([this] { Actualizar(); }));
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmEditarWord::Cargar()
{
    // While this is false, cambiado ignores its calls, so rebuilding the window does not count as
    // an edit.
    gBoEnabled = false;
    EdtNombre->clear();
    EdtArchivoDatos->clear();
    EdtArchivoPlantilla->clear();
    LblDirDatos->clear();
    LblDirPlantilla->clear();
    LstDocumentos->clear();
    // The codes are a list of their own and are emptied with the rows; a leftover code would shift
    // the numbers of the rows added below.
    LstDocumentos->Codigos().clear();
    for (const WordMergeDefinition &definition : fMerges.Definitions()) {
        LstDocumentos->addItem(definition.Nombre);
        LstDocumentos->Codigos().append(QString::number(definition.Numero));
    }
    gBoEnabled = true;
}

void TFrmEditarWord::mostrar(int row)
{
    // Qt reports row -1 when no row is current, as after the list is emptied.
    if (row < 0)
        return;
    // Looks the definition up again by number, so the boxes show what fMerges holds now. If the
    // number is not found, the boxes keep their contents.
    const auto definition = fMerges.Find(LstDocumentos->Codigos().value(row).toInt());
    if (!definition)
        return;
    EdtNombre->setText(definition->Nombre);
    LblDirDatos->setText(carpeta(definition->RutaDatos));
    EdtArchivoDatos->setText(QFileInfo(definition->RutaDatos).fileName());
    LblDirPlantilla->setText(carpeta(definition->RutaPlantilla));
    EdtArchivoPlantilla->setText(QFileInfo(definition->RutaPlantilla).fileName());
}

void TFrmEditarWord::cambiado()
{
    if (gBoEnabled)
        BtnActualizar->setEnabled(true);
}

void TFrmEditarWord::elegirCarpeta(QLabel *label)
{
    QString folder = label->text();
    if (!ui::Dialogs::instance().selectFolder(QString(), folder))
        return;
    // Keeps the slash rule of carpeta for chosen folders: "D:/cartas" becomes "D:/cartas/", while
    // "D:/" stays as it is.
    label->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    // A label has no textEdited signal, so the change is reported by hand.
    cambiado();
}

void TFrmEditarWord::Actualizar()
{
    const int row = LstDocumentos->currentRow();
    if (row < 0)
        return;
    if (ui::Dialogs::instance().MessageBox(
            QStringLiteral("Esta Seguro Desea Cambiar la Información de la Combinación con Word?"),
            ui::Dialogs::applicationTitle(), ui::MB_YESNO | ui::MB_ICONQUESTION)
        == ui::IDYES) {
        // These checks run before Update, so a blank value writes nothing. The throw also skips
        // the last line of the method, which leaves the button enabled for another try. Trimming
        // serves the test alone; the text is passed on as typed.
        if (EdtNombre->text().trimmed().isEmpty())
            throw rtl::Exception(QStringLiteral("Nuevo Nombre del Reporte Inválido."));
        if (EdtArchivoDatos->text().trimmed().isEmpty())
            throw rtl::Exception(QStringLiteral("Nombre Archivo de Datos Inválido."));
        if (EdtArchivoPlantilla->text().trimmed().isEmpty())
            throw rtl::Exception(QStringLiteral("Nombre Archivo de Plantilla de Word Inválido."));
        fMerges.Update(LstDocumentos->Codigos().value(row).toInt(), EdtNombre->text(),
                       LblDirDatos->text() + EdtArchivoDatos->text(),
                       LblDirPlantilla->text() + EdtArchivoPlantilla->text());
        // The row keeps its place and its number, so replacing its text is enough and the list
        // need not be loaded again.
        LstDocumentos->item(row)->setText(EdtNombre->text());
    }
    // Reached after Yes and No alike. After No the boxes keep what was typed, and the next edit
    // enables the button again.
    BtnActualizar->setEnabled(false);
}

} // namespace reports
