/*
 * Runs the window that turns chosen fields of an open dataset into a merge data file and stores
 * the result as a named definition. CargarCampos fills the available list, and the user moves
 * fields between the two lists, where each visible title has its field code at the same index in
 * Codigos. Generar writes the chosen columns and, on success, enables the template and save
 * buttons. GuardarReporte then requires both files on disk, saves the definition and disables
 * those two buttons, so the next definition starts with Generar again.
 */
#include "FrmCrearWord.h"

#include "PravelLogo.h"
#include "WordMerge.h"
#include "WordMerges.h"

#include "controls/KsListCodigo.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "dialogs/FrmProceso.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

QPushButton *newButton(QWidget *parent, const char *name, const QString &text, const QString &hint = {})
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    return button;
}

// Codes that stand for values the window computes: moving them back drops them.
bool descartado(const QString &code)
{
    // These codes have no place in the available list, which CargarCampos fills from dataset
    // fields. A code such as "&X" therefore disappears when it is moved back.
    return code == QLatin1String("DtfNmbEmpleado") || code == QLatin1String("DtfApeEmpleado")
        || code.startsWith(QLatin1Char('&'));
}

} // namespace

TFrmCrearWord::TFrmCrearWord(QWidget *AOwner, data::SDCOMConnection *pServidor)
    : QDialog(AOwner)
    , fServidor(pServidor)
{
    setObjectName(QStringLiteral("FrmCrearWord"));
    setWindowTitle(QStringLiteral("Pravel - Combinación con Word"));
    setFixedSize(441, 423);

    auto *header = new QLabel(QStringLiteral("<b>Generación de Datos</b><br>para Combinación con Word"), this);
    QLabel *logo = pravelLogo(this);
    EdtNombre = new QLineEdit(QStringLiteral("Combinación Word 1"), this);
    EdtNombre->setObjectName(QStringLiteral("EdtNombre"));
    LstDisponibles = new controls::TKsListCodigo(this);
    LstDisponibles->setObjectName(QStringLiteral("LstDisponibles"));
    LstSeleccionados = new controls::TKsListCodigo(this);
    LstSeleccionados->setObjectName(QStringLiteral("LstSeleccionados"));
    for (auto *list : {LstDisponibles, LstSeleccionados})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BtnSeleccionarAlgunos = newButton(this, "BtnSeleccionarAlgunos", QStringLiteral(">"), QStringLiteral("Seleccionar Algunos"));
    BtnSeleccionarTodos = newButton(this, "BtnSeleccionarTodos", QStringLiteral(">>"), QStringLiteral("Seleccionar Todos"));
    BtnDisponerAlgunos = newButton(this, "BtnDisponerAlgunos", QStringLiteral("<"), QStringLiteral("Disponer Algunos"));
    BtnDisponerTodos = newButton(this, "BtnDisponerTodos", QStringLiteral("<<"), QStringLiteral("Disponer Todos"));
    LblDirDatos = new QLabel(this);
    LblDirDatos->setObjectName(QStringLiteral("LblDirDatos"));
    LblDirPlantilla = new QLabel(this);
    LblDirPlantilla->setObjectName(QStringLiteral("LblDirPlantilla"));
    BtnDirDatos = newButton(this, "BtnDirDatos", QStringLiteral("..."));
    BtnDirPlantilla = newButton(this, "BtnDirPlantilla", QStringLiteral("..."));
    EdtArchivoDatos = new QLineEdit(this);
    EdtArchivoDatos->setObjectName(QStringLiteral("EdtArchivoDatos"));
    EdtArchivoPlantilla = new QLineEdit(this);
    EdtArchivoPlantilla->setObjectName(QStringLiteral("EdtArchivoPlantilla"));
    BtnGenerar = newButton(this, "BtnGenerar", QStringLiteral("&Generar"));
    BtnPlantilla = newButton(this, "BtnPlantilla", QStringLiteral("&Plantilla"));
    BtnPlantilla->setDefault(true);
    BtnGuardar = newButton(this, "BtnGuardar", QStringLiteral("&Guardar"), QStringLiteral("Guardar en el Menú"));
    BtnSalir = newButton(this, "BtnSalir", QStringLiteral("&Salir"));
    // Both buttons wait for a data file: Generar enables them after writing one, and
    // GuardarReporte disables them again after saving.
    BtnPlantilla->setEnabled(false);
    BtnGuardar->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    top->addWidget(logo);
    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Nombre :"), this));
    name->addWidget(EdtNombre, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (auto *button : {BtnSeleccionarAlgunos, BtnSeleccionarTodos, BtnDisponerAlgunos, BtnDisponerTodos})
        moves->addWidget(button);
    moves->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Campos Disponibles"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Campos Seleccionados"), this), 0, 2);
    lists->addWidget(LstDisponibles, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(LstSeleccionados, 1, 2);
    auto *files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Archivo de Datos:"), this), 0, 0);
    files->addWidget(LblDirDatos, 0, 1);
    files->addWidget(BtnDirDatos, 0, 2);
    files->addWidget(EdtArchivoDatos, 1, 1, 1, 2);
    files->addWidget(new QLabel(QStringLiteral("Archivo Plantilla:"), this), 2, 0);
    files->addWidget(LblDirPlantilla, 2, 1);
    files->addWidget(BtnDirPlantilla, 2, 2);
    files->addWidget(EdtArchivoPlantilla, 3, 1, 1, 2);
    files->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    for (auto *button : {BtnGenerar, BtnPlantilla, BtnGuardar, BtnSalir})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(name);
    layout->addLayout(lists, 1);
    layout->addLayout(files);
    layout->addLayout(buttons);

    connect(BtnSeleccionarAlgunos, &QPushButton::clicked, this, ui::guarded([this] { mover(LstDisponibles, LstSeleccionados, false); }));
    connect(BtnSeleccionarTodos, &QPushButton::clicked, this, ui::guarded([this] { mover(LstDisponibles, LstSeleccionados, true); }));
    connect(BtnDisponerAlgunos, &QPushButton::clicked, this, ui::guarded([this] { mover(LstSeleccionados, LstDisponibles, false); }));
    connect(BtnDisponerTodos, &QPushButton::clicked, this, ui::guarded([this] { mover(LstSeleccionados, LstDisponibles, true); }));
    // A double click moves the whole selection, not just the row clicked, because it passes false
    // for all just as the single-arrow button does.
    connect(LstDisponibles, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { mover(LstDisponibles, LstSeleccionados, false); }));
    connect(LstSeleccionados, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { mover(LstSeleccionados, LstDisponibles, false); }));
    connect(BtnDirDatos, &QPushButton::clicked, this, ui::guarded([this] { elegirCarpeta(LblDirDatos); }));
    connect(BtnDirPlantilla, &QPushButton::clicked, this, ui::guarded([this] { elegirCarpeta(LblDirPlantilla); }));
    connect(BtnGenerar, &QPushButton::clicked, this, ui::guarded([this] { Generar(); }));
    connect(BtnPlantilla, &QPushButton::clicked, this, ui::guarded([this] { Plantilla(); }));
    connect(BtnGuardar, &QPushButton::clicked, this, ui::guarded([this] { GuardarReporte(); }));
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmCrearWord::~TFrmCrearWord()
{
    // Still null if merges() was never called, and deleting a null pointer does nothing.
    delete fMerges;
}

// Created on first use rather than in the constructor, because gStNombProg and gStCodiUsua are
// public fields still empty at that point. They must be set before the first call, and showEvent
// already makes one.
WordMerges &TFrmCrearWord::merges()
{
    if (!fMerges)
        fMerges = new WordMerges(fServidor, gStNombProg, gStCodiUsua);
    return *fMerges;
}

void TFrmCrearWord::CargarCampos()
{
    // Titles and codes are cleared in pairs, since a title without its code at the same index
    // would shift every later lookup.
    LstDisponibles->clear();
    LstDisponibles->Codigos().clear();
    LstSeleccionados->clear();
    LstSeleccionados->Codigos().clear();
    gStCodEmpl.clear();
    // With no dataset both lists simply stay empty.
    if (!gQrPrinc)
        return;
    static const QStringList audit{QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"),
                                   QStringLiteral("ACT_ESTA")};
    for (int i = 0; i < gQrPrinc->Fields().Count(); ++i) {
        const db::Field *field = gQrPrinc->Fields()[i];
        // The trimmed upper-case copy serves the comparisons only. A field called "Cod_Empl"
        // matches COD_EMPL, yet gStCodEmpl and Codigos keep the spelling of the dataset.
        const QString name = field->FieldName().trimmed().toUpper();
        // CAS_CONT is hidden from everyone, the audit columns only while gBoUsuaAudi is false.
        if (name == QLatin1String("CAS_CONT") || (!gBoUsuaAudi && audit.contains(name)))
            continue;
        if (name == QLatin1String("COD_EMPL"))
            gStCodEmpl = field->FieldName();
        // Reached only when gBoUsuaAudi is true, since COD_EMPR is one of the audit names skipped
        // above.
        if (name == QLatin1String("COD_EMPR"))
            gStCodEmpr = field->FieldName();
        LstDisponibles->addItem(field->DisplayLabel());
        LstDisponibles->Codigos().append(field->FieldName());
    }
}

// Moves the selected rows, or all of them, to the end of the other list in their present order.
// The row index advances only past a row that stays, because removing one slides the next into its
// place. With A, B and C listed and A and C selected, A leaves row 0, B arrives there and is
// passed over, C is taken from row 1, and the loop ends with one row left.
void TFrmCrearWord::mover(controls::TKsListCodigo *from, controls::TKsListCodigo *to, bool all)
{
    const bool back = to == LstDisponibles;
    for (int row = 0; row < from->count();) {
        if (!all && !from->item(row)->isSelected()) {
            ++row;
            continue;
        }
        // Code and title must come off the same row in the same pass, or the two lists fall out of
        // step.
        const QString code = from->Codigos().takeAt(row);
        const QString item = from->takeItem(row)->text();
        // The row has already left its list here, so skipping the append is what drops it.
        if (back && descartado(code))
            continue;
        to->addItem(item);
        to->Codigos().append(code);
    }
}

void TFrmCrearWord::elegirCarpeta(QLabel *label)
{
    QString folder = label->text();
    // Cancelling the dialog leaves the label, and so the current folder, as it was.
    if (!ui::Dialogs::instance().selectFolder(QString(), folder))
        return;
    // The path methods join folder and file name with nothing between them, so the label has to
    // end in a slash: "datos/cartas" is stored as "datos/cartas/".
    label->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Runs each time the window is shown, not just the first time, so folders, definition name and
// file names go back to their defaults and earlier typing in those boxes is replaced.
void TFrmCrearWord::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    gStDirectorio = CarpetaCombinacion();
    LblDirDatos->setText(gStDirectorio);
    LblDirPlantilla->setText(gStDirectorio);
    QList<int> numbers;
    // The numbers already used by saved definitions, together with gStForma, determine the
    // proposed names. This needs the server, because merges() reads the definitions through
    // fServidor.
    for (const WordMergeDefinition &definition : merges().Definitions())
        numbers.append(definition.Numero);
    const MergeNames names = NombresPorDefecto(numbers, gStForma);
    EdtNombre->setText(names.Nombre);
    EdtArchivoDatos->setText(names.ArchivoDatos);
    EdtArchivoPlantilla->setText(names.ArchivoPlantilla);
}

QString TFrmCrearWord::rutaDatos() const
{
    // Relies on the folder label carrying its own trailing slash. Built from the widgets on each
    // call, so it follows whatever the user has typed or chosen since.
    return (LblDirDatos->text() + EdtArchivoDatos->text()).trimmed();
}

QString TFrmCrearWord::rutaPlantilla() const
{
    return (LblDirPlantilla->text() + EdtArchivoPlantilla->text()).trimmed();
}

// Gives the chosen codes in list order, trimmed and separated by commas: "COD_EMPL " and
// "NOM_EMPL" become "COD_EMPL,NOM_EMPL". An empty selection gives an empty string.
QString TFrmCrearWord::ListaCamposGenerados() const
{
    QStringList codes;
    for (const QString &code : LstSeleccionados->Codigos())
        codes.append(code.trimmed());
    return codes.join(QLatin1Char(','));
}

// Checks everything before touching the file, and each failed check raises its message with the
// buttons and flags unchanged.
void TFrmCrearWord::Generar()
{
    if (LstSeleccionados->count() == 0)
        throw rtl::Exception(QStringLiteral("No Ha Seleccionado ningun Campo."));
    // The null test has to come first, as Active and IsEmpty are both called through this pointer.
    if (!gQrPrinc || !gQrPrinc->Active())
        throw rtl::Exception(QStringLiteral("No Hay Datos Abiertos. Por Favor Abra el Query Haciendo QBE"));
    if (gQrPrinc->IsEmpty())
        throw rtl::Exception(QStringLiteral(
            "El Query QBE no Tiene Registros. Sin Registros Word no Permite Crear un Combinación."));
    if (rutaDatos().isEmpty())
        throw rtl::Exception(QStringLiteral("No Hay Definido Archivo de Datos."));
    // Titles are read in row order, which is also the order of Codigos, so title and code at one
    // index describe the same column.
    QStringList titles;
    for (int i = 0; i < LstSeleccionados->count(); ++i)
        titles.append(LstSeleccionados->item(i)->text());
    // Qt keeps override cursors on a stack, so this call needs exactly one restore on either way
    // out. The catch block restores and rethrows, leaving the error for the caller to report.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dialogs::TFrmProceso progreso(this);
        GenerarArchivoPlano(rutaDatos(), LstSeleccionados->Codigos(), titles, gQrPrinc, progreso);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    // Reached only when the file was written without an exception.
    gBoGeneroReporte = true;
    BtnPlantilla->setEnabled(true);
    BtnGuardar->setEnabled(true);
}

void TFrmCrearWord::Plantilla()
{
    // With a blank template name the button does nothing and shows no message.
    if (!EdtArchivoPlantilla->text().trimmed().isEmpty())
        AbrirAplicacionWord(rutaPlantilla());
}

void TFrmCrearWord::GuardarReporte()
{
    if (ui::Dialogs::instance().MessageBox(QStringLiteral("Desea Guardar Esta Definición de Combinación con Word?"),
                                           ui::Dialogs::applicationTitle(), ui::MB_YESNO | ui::MB_ICONQUESTION)
        != ui::IDYES)
        return;
    // The paths are read from the boxes again, so a name changed after Generar is checked as it
    // stands now. The template must likewise have been saved under the name shown.
    if (!QFileInfo::exists(rutaDatos()))
        throw rtl::Exception(QStringLiteral("Archivo de Datos no Existe o no ha sido Generado."));
    if (!QFileInfo::exists(rutaPlantilla()))
        throw rtl::Exception(QStringLiteral("Archivo de Plantilla de Word no Existe o no ha sido Creado."));
    // Lowered before the save and raised after it, so a save that throws leaves it false and keeps
    // the selection and buttons for another try.
    gBoCreoReporte = false;
    merges().Save(EdtNombre->text(), rutaPlantilla(), rutaDatos(), ListaCamposGenerados());
    gBoCreoReporte = true;
    LstSeleccionados->clear();
    LstSeleccionados->Codigos().clear();
    BtnPlantilla->setEnabled(false);
    BtnGuardar->setEnabled(false);
}

} // namespace reports
