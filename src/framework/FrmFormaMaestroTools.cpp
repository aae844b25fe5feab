// The master form's tools: mail and the report manager of the suite's libraries, the dynamic
// entries under "Herramientas", the calculator and the process flags.
#include "FrmFormaMaestro.h"

#include "Calculator.h"
#include "ChartMenu.h"
#include "DynamicReportMenu.h"
#include "GroupStatements.h"
#include "WordMergeMenu.h"

#include "data/SClientDataSet.h"
#include "dialogs/FrmGnVornf.h"
#include "rtl/Application.h"
#include "rtl/Utf16.h"
#include "ui/Desktop.h"
#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"

#include <QMenu>

namespace framework {

// Hands the library the main query as text along with the session's connection and user. Without a
// main query the statement is empty and the library is still called.
void TfrmFormaMaestro::SpdBttnCorreoClick()
{
    const rtl::SessionGlobals &session = rtl::Session();
    data::SClientDataSet *main = MainQuery();
    // The library runs the statement on its own: the values of its parameters go in as literals.
    const QString sql = main ? InlineParameters(main->CommandText(), main->Params()) : QString();
    m_mailLib.call<suite::FGenerarCorreo>("FGenerarCorreo", intptr_t(window()), DCOMCnction,
                                          rtl::Utf16(session.gStNomProg), rtl::Utf16(sql),
                                          rtl::Utf16(session.gStPassWord), rtl::Utf16(session.gStCodUsua));
}

void TfrmFormaMaestro::GenerarReportes1Click()
{
    m_reportManager.call<suite::MostrarPantalla>("MostrarPantalla");
}

void TfrmFormaMaestro::buildDynamicEntries()
{
    ReportesDinamicos->rebuild();
    Graficas->rebuild();
    CombinacionWord->rebuild();
}

// The buttons hold the state and the menu entries copy it. Rights that AplicarDerechos applied to
// a button such as SpExportaExcel reach its entry here, and a state set directly on a listed entry
// is overwritten.
void TfrmFormaMaestro::followButtons()
{
    const std::pair<QAction *, const ui::SpeedButton *> items[] = {
        {Correo1, SpdBttnCorreo},
        {ReportesDinamicos->Menu()->menuAction(), SpdBttnReportes},
        {Graficas->Menu()->menuAction(), SpdBttnGraph},
        {CombinacionWord->Menu()->menuAction(), SpBAyuda},
        {ExportaraExcel1, SpExportaExcel},
        {ExportaraMSAccess1, spAccessExport},
    };
    // The binding by reference avoids copying the pairs; the table must not contain a null action
    // or button, as both are used unchecked.
    for (const auto &[item, button] : items) item->setEnabled(button->isEnabled());
}

void TfrmFormaMaestro::Calculadora2Click()
{
    QStringList command = CalculatorCommand();
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    if (command.isEmpty()) {
        dialogs.MessageBox(QStringLiteral("No se encontró una calculadora en este equipo. Instale una (por ejemplo "
                                          "gnome-calculator) o indique su programa en textos.ini, sección PROGRAMAS, "
                                          "clave Calculadora."),
                           boxTitle(), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    // The first element is the program and the rest are its arguments. takeFirst needs a list that
    // is not empty, which the check above ensures.
    const QString program = command.takeFirst();
    if (!ui::Desktop::instance().startProgram(program, command))
        dialogs.MessageBox(QStringLiteral("No fue posible iniciar la calculadora %1.").arg(program), boxTitle(),
                           ui::MB_OK | ui::MB_ICONERROR);
}

void TfrmFormaMaestro::MnuIGnVornfClick()
{
    // With no flags to show, no dialog opens.
    if (flagVariables().isEmpty()) return;
    dialogs::TFrmGnVornf flags(this, flagVariables(), DCOMCnction);
    // The dialog lives on the stack, so runModal must return before it is destroyed at the end of
    // this method.
    ui::Dialogs::instance().runModal(flags);
}

} // namespace framework
