/*
 * Runs the dynamic report windows over the master window's main dataset and keeps the submenu of
 * saved reports up to date. The constructor hands the menu entries to a SavedEntriesMenu, whose
 * callbacks lead back to the methods here. Each action runs its window inside onFirstRow, so the
 * report code starts on the first row while the user's own row is restored afterwards. Actions
 * that can change the list of saved reports end by reading it again.
 */
#include "DynamicReportMenu.h"

#include "FrmFormaMaestro.h"
#include "FrozenDisplay.h"
#include "SavedEntriesMenu.h"

#include "db/DataSet.h"
#include "notes/KNotas.h"
#include "reports/FrmEditarDRepo.h"
#include "reports/FrmEliminarDRepo.h"
#include "reports/FrmUDRepor.h"
#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"
#include "ui/SpeedButton.h"

#include <QMenu>

namespace framework {

namespace {

// The creation window set up for the window's rows, as both a new report and a saved one need it.
void iniciar(reports::TFrmUDRepor &frm, TfrmFormaMaestro &window)
{
    const rtl::SessionGlobals &session = rtl::Session();
    frm.IniciarReporteDinamico(window.DCOMCnction, rtl::Application::instance().Tag, window.MainDataSet(),
                               window.isAuditor(), window.NotasPravel->TituloForma, window.NotasPravel->Forma,
                               session.gStCodUsua, session.gStNomProg);
}

} // namespace

DynamicReportMenu::DynamicReportMenu(TfrmFormaMaestro &window, QMenu *parent)
    : QObject(&window)
    , fWindow(window)
{
    // The query selects by P_FOR_DREP, with both sides in upper case, so the case of the stored
    // form name does not matter. RMT_DREP and NOM_DREP are the columns the entries are built from.
    fEntries = new SavedEntriesMenu(*parent, QStringLiteral("&Reportes"), QStringLiteral("Reportes1"), *window.CdsTemporal,
                                    {QStringLiteral(" SELECT * FROM GN_DREPO  WHERE UPPER(FOR_DREP) = UPPER(:P_FOR_DREP) "),
                                     QStringLiteral("P_FOR_DREP"), QStringLiteral("RMT_DREP"), QStringLiteral("NOM_DREP")});
    fEntries->OnInsert = [this] { insert(); };
    fEntries->OnRemove = [this] { remove(); };
    fEntries->OnEdit = [this] { edit(); };
    fEntries->OnOpen = [this](int number) { open(number); };
}

QMenu *DynamicReportMenu::Menu() const
{
    return &fEntries->Menu();
}

void DynamicReportMenu::rebuild()
{
    fEntries->rebuild(fWindow.SpdBttnReportes);
}

template <typename F> void DynamicReportMenu::onFirstRow(F body)
{
    db::DataSet *rows = fWindow.MainDataSet();
    // Without an open dataset there is no row to keep or move, so the body runs directly.
    if (!rows || !rows->Active()) {
        body();
        return;
    }
    // Must be built before First(), because it has to note the row to return to. Its destructor
    // does the restoring, which covers an exception from body as well.
    const KeptRow kept(*rows);
    rows->First();
    body();
}

void DynamicReportMenu::insert()
{
    onFirstRow([this] {
        reports::TFrmUDRepor frm(&fWindow);
        iniciar(frm, fWindow);
        // A new report needs the fields to choose from; open() skips this step because it names a
        // saved report.
        if (db::DataSet *rows = fWindow.MainDataSet())
            frm.CargarCampos(*rows);
        frm.Mostrar();
        if (frm.gBoCreoReporte)
            rebuild();
    });
}

void DynamicReportMenu::open(int number)
{
    onFirstRow([this, number] {
        reports::TFrmUDRepor frm(&fWindow);
        iniciar(frm, fWindow);
        frm.AbrirReporteDinamico(number);
    });
}

void DynamicReportMenu::remove()
{
    onFirstRow([this] {
        const rtl::SessionGlobals &session = rtl::Session();
        // Starts false, so the menu is read again only when the call reports a deletion.
        bool eliminado = false;
        reports::TFrmEliminarDRepo frm(&fWindow);
        frm.EliminarReporteDinamico(fWindow.DCOMCnction, rtl::Application::instance().Tag, eliminado,
                                    fWindow.NotasPravel->TituloForma, fWindow.NotasPravel->Forma, session.gStCodUsua,
                                    session.gStNomProg);
        if (eliminado)
            rebuild();
    });
}

void DynamicReportMenu::edit()
{
    onFirstRow([this] {
        const rtl::SessionGlobals &session = rtl::Session();
        reports::TFrmEditarDRepo frm(&fWindow);
        frm.EditarReporteDinamico(fWindow.DCOMCnction, fWindow.MainDataSet(), fWindow.NotasPravel->TituloForma,
                                  fWindow.NotasPravel->Forma, session.gStCodUsua, session.gStNomProg,
                                  rtl::Application::instance().Tag);
        // The edit window gives back no flag for a change, so the list is read again every time.
        rebuild();
    });
}

} // namespace framework
