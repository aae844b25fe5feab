/*
 * Connects a window's charts submenu to the charts library. SavedEntriesMenu lists the saved
 * charts and reports the user's choices through four callbacks, each of which calls one function
 * of the library with the window and its connection. After each call the list is rebuilt, because
 * the library's own windows may have changed what is saved. The window is the parent object, so
 * this menu handler lives no longer than the window it refers to.
 */
#include "ChartMenu.h"

#include "FrmFormaMaestro.h"
#include "SavedEntriesMenu.h"
#include "SuiteLibraries.h"

#include "rtl/SessionGlobals.h"
#include "rtl/Utf16.h"
#include "ui/SpeedButton.h"

#include <QMenu>

namespace framework {

ChartMenu::ChartMenu(TfrmFormaMaestro &window, QMenu *parent)
    : QObject(&window)
    , m_window(window)
    , m_library(QString::fromLatin1(suite::ChartLibrary),
                QStringLiteral("No se ha sido posible cargar la librería Gráficos: %1."))
{
    // The query's single parameter limits the list to one FOR_DGRA value; the two names after it
    // are the columns for an entry's number and its caption.
    m_entries = new SavedEntriesMenu(*parent, QStringLiteral("&Graficas"), QStringLiteral("Graficas1"), *window.CdsTemporal,
                                     {QStringLiteral(" SELECT * FROM GN_DGRAF  WHERE FOR_DGRA = :P_FOR_DGRA "),
                                      QStringLiteral("P_FOR_DGRA"), QStringLiteral("RMT_DGRA"), QStringLiteral("NOM_DGRA")});
    // These callbacks hold a bare pointer to this object, so they must not be called once it is
    // gone.
    m_entries->OnInsert = [this] { create(); };
    m_entries->OnRemove = [this] { remove(); };
    m_entries->OnEdit = [this] { edit(); };
    m_entries->OnOpen = [this](int number) { open(number); };
}

QMenu *ChartMenu::Menu() const
{
    return &m_entries->Menu();
}

void ChartMenu::rebuild()
{
    m_entries->rebuild(m_window.SpdBttnGraph);
}

void ChartMenu::create()
{
    const QString user = rtl::Session().gStCodUsua;
    const QString program = rtl::Session().gStNomProg;
    m_library.call<suite::FGenerarGrafica>("FGenerarGrafica", intptr_t(m_window.window()), m_window.DCOMCnction,
                                           m_window.MainQuery(), rtl::Utf16(user), rtl::Utf16(program));
    rebuild();
}

void ChartMenu::open(int number)
{
    const QString program = rtl::Session().gStNomProg;
    // The number is narrowed to 16 bits for the library's function, so chart numbers have to stay
    // within 32767.
    m_library.call<suite::FAbrirGraficaDinamica>("FAbrirGraficaDinamica", intptr_t(m_window.window()), m_window.DCOMCnction,
                                                 int16_t(number), m_window.MainQuery(), rtl::Utf16(program));
    // The chart window may have saved it under another name.
    rebuild();
}

void ChartMenu::edit()
{
    const QString program = rtl::Session().gStNomProg;
    m_library.call<suite::FEditarGraficaDinamica>("FEditarGraficaDinamica", intptr_t(m_window.window()), m_window.DCOMCnction,
                                                  rtl::Utf16(program));
    rebuild();
}

void ChartMenu::remove()
{
    const QString program = rtl::Session().gStNomProg;
    m_library.call<suite::FEliminarGraficaDinamica>("FEliminarGraficaDinamica", intptr_t(m_window.window()),
                                                    m_window.DCOMCnction, rtl::Utf16(program));
    rebuild();
}

} // namespace framework
