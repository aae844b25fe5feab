/*
 * Runs the Word mail merge submenu: SavedEntriesMenu reports what was chosen, and the handlers
 * here open the matching dialog or merge the main dataset's rows into a document. The saved
 * definitions come from one WordMerges object, created on first use and shared by the handlers.
 * Those that can change the saved entries call rebuild() afterwards so that the menu follows. Each
 * handler's work runs inside withPrefix(), which puts the failed operation's name before the error
 * text.
 */
#include "WordMergeMenu.h"

#include "FrmFormaMaestro.h"
#include "SavedEntriesMenu.h"

#include "controls/KsListCodigo.h"
#include "dialogs/FrmProceso.h"
#include "reports/FrmCrearWord.h"
#include "reports/FrmEditarWord.h"
#include "reports/FrmEliminarWord.h"
#include "reports/WordMerge.h"
#include "reports/WordMerges.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"

#include <QFileInfo>
#include <QMenu>

namespace framework {

namespace {

QString caption()
{
    return QStringLiteral("Pravel - ") + ui::Dialogs::applicationTitle();
}

// Runs body, raising its failure again behind prefix.
template <typename F> void withPrefix(const char *prefix, F body)
{
    try {
        body();
    } catch (const rtl::EAbort &) {
        // Stays ahead of the general handler so that an abort keeps its type and is not turned
        // into an error message.
        throw;
    } catch (const rtl::Exception &e) {
        // The new exception is a plain rtl::Exception; a more specific type is not preserved.
        throw rtl::Exception(QString::fromUtf8(prefix) + e.message());
    }
}

const char kCreacion[] = "Se produjo un error durante la creación de la combinación de correspondencia: ";
const char kApertura[] = "Se produjo un error durante la apertura de la combinación de correspondencia: ";
const char kEliminacion[] = "Se produjo un error durante la eliminación de la combinación de correspondencia: ";

} // namespace

// Being a QObject child of the window, the menu object is deleted along with it.
WordMergeMenu::WordMergeMenu(TfrmFormaMaestro &window, QMenu *parent)
    : QObject(&window)
    , fWindow(window)
{
    fEntries = new SavedEntriesMenu(*parent, QStringLiteral("Combinación con &Word"), QStringLiteral("CombinacionconWord1"),
                                    *window.CdsTemporal,
                                    {QStringLiteral(" SELECT * FROM GN_CWORD  WHERE FOR_CWOR = :P_FOR_CWOR "),
                                     QStringLiteral("P_FOR_CWOR"), QStringLiteral("RMT_CWOR"), QStringLiteral("NOM_CWOR")});
    fEntries->OnInsert = [this] { insert(); };
    fEntries->OnRemove = [this] { remove(); };
    fEntries->OnEdit = [this] { edit(); };
    fEntries->OnOpen = [this](int number) { open(number); };
}

WordMergeMenu::~WordMergeMenu()
{
    delete fMerges;
}

// Created at the first use, and the program and user are those in the session at that moment;
// later session changes do not reach it.
reports::WordMerges &WordMergeMenu::merges()
{
    if (!fMerges)
        fMerges = new reports::WordMerges(fWindow.DCOMCnction, rtl::Session().gStNomProg, rtl::Session().gStCodUsua);
    return *fMerges;
}

QMenu *WordMergeMenu::Menu() const
{
    return &fEntries->Menu();
}

void WordMergeMenu::rebuild()
{
    const QList<SavedEntriesMenu::Entry> saved = fEntries->rebuild(fWindow.SpBAyuda);
    // With nothing saved, the submenu of merged documents is left out.
    if (saved.isEmpty())
        return;
    QMenu *combinado = Menu()->addMenu(QStringLiteral("Documento &Combinado"));
    combinado->setObjectName(QStringLiteral("DocumentoCombinado1"));
    for (const SavedEntriesMenu::Entry &entry : saved) {
        // Copied by value for the lambda, because the loop's entry is gone by the time the action
        // fires.
        const int number = entry.number;
        combinado->addAction(entry.name, this, ui::guarded([this, number] { merge(number); }));
    }
}

// Writes a merged copy beside the template and opens it. An unknown number or a window without a
// main dataset ends quietly, before a file is written.
void WordMergeMenu::merge(int number)
{
    withPrefix(kApertura, [this, number] {
        const auto definition = merges().Find(number);
        db::DataSet *rows = fWindow.MainDataSet();
        if (!definition || !rows)
            return;
        QStringList codes, titles;
        reports::GenerarListas(codes, titles, definition->Campos, *rows);
        const QFileInfo plan(definition->RutaPlantilla);
        // Only the last extension is dropped: "/docs/carta.v2.docx" gives
        // "/docs/carta.v2_Combinado.docx".
        const QString merged = plan.path() + QLatin1Char('/') + plan.completeBaseName() + QStringLiteral("_Combinado.docx");
        reports::CombinarDocumento(definition->RutaPlantilla, merged, codes, titles, *rows);
        reports::AbrirAplicacionWord(merged);
    });
}

// The dialog's session values and dataset are set before CargarCampos(), and the menu is rebuilt
// only if a merge was created.
void WordMergeMenu::insert()
{
    withPrefix(kCreacion, [this] {
        reports::TFrmCrearWord frm(&fWindow, fWindow.DCOMCnction);
        frm.gSmCodiEmpr = rtl::Session().gStCodEmpr.toInt();
        frm.gStCodiUsua = rtl::Session().gStCodUsua;
        frm.gStNombProg = rtl::Session().gStNomProg;
        frm.gBoUsuaAudi = fWindow.isAuditor();
        frm.gStForma = fWindow.objectName();
        frm.gQrPrinc = fWindow.MainDataSet();
        frm.CargarCampos();
        frm.setWindowTitle(caption());
        ui::Dialogs::instance().runModal(frm);
        if (frm.gBoCreoReporte)
            rebuild();
    });
}

// Opens a saved merge with a progress dialog that lives just for this call; an unknown number does
// nothing.
void WordMergeMenu::open(int number)
{
    withPrefix(kApertura, [this, number] {
        const auto definition = merges().Find(number);
        if (!definition)
            return;
        dialogs::TFrmProceso progreso(&fWindow);
        reports::AbrirCombinacion(*definition, fWindow.MainDataSet(), progreso);
    });
}

void WordMergeMenu::remove()
{
    withPrefix(kEliminacion, [this] {
        reports::TFrmEliminarWord frm(&fWindow);
        frm.setWindowTitle(caption());
        for (const reports::WordMergeDefinition &definition : merges().Definitions()) {
            frm.LstDocumentos->addItem(definition.Nombre);
            // Codes are added in step with the list items, so each name and its number share a
            // position.
            frm.LstDocumentos->Codigos().append(QString::number(definition.Numero));
        }
        // Removal needs both the OK result and the dialog's own flag.
        if (ui::Dialogs::instance().runModal(frm) == ui::mrOk && frm.gBoEliminoPlantilla)
            for (int number : frm.Seleccionados())
                merges().Remove(number);
        // Runs after a cancel too, which merely lists the same entries again.
        rebuild();
    });
}

void WordMergeMenu::edit()
{
    withPrefix(kApertura, [this] {
        // The dialog works on the shared definitions, so the menu is rebuilt however it was
        // closed.
        reports::TFrmEditarWord frm(&fWindow, merges());
        frm.setWindowTitle(caption());
        frm.Cargar();
        ui::Dialogs::instance().runModal(frm);
        rebuild();
    });
}

} // namespace framework
