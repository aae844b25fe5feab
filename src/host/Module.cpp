/*
 * Keeps the module's session and windows for the host. Load checks its preconditions, copies the
 * host's texts to the session globals, then builds the data module, the module window and the
 * selection window through the registered factories. The objects are handed to the application
 * object and watched here through QPointer, which turns null if one is deleted elsewhere. Unload
 * destroys those three; the plain master form takes no part in either call.
 */
#include "Module.h"

#include "DividirFiltro.h"
#include "ModuleFactories.h"
#include "ServerIdentity.h"

#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/QtTranslations.h"
#include "rtl/SessionGlobals.h"
#include "rtl/Strings.h"

#include <QApplication>

namespace host {

namespace {

void requireApplication()
{
    // Widgets need the host's QApplication; without it Qt would abort the whole process.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw rtl::Exception(QStringLiteral("El programa anfitrión no ha creado la aplicación de ventanas"));
}

template <typename T>
T *adopted(T *object)
{
    rtl::Application::instance().Adopt(object);
    return object;
}

// Works for an object that is already gone: the QPointer is then null, and deleting null does
// nothing.
template <typename T>
void destroy(QPointer<T> &object)
{
    delete object.data();
    object = nullptr;
}

} // namespace

void StoreSession(const LoadArguments &a)
{
    rtl::SessionGlobals &s = rtl::Session();
    s.gStServidor = a.servidor;
    s.gStCodUsua = a.codUsua;
    s.gStPassWord = a.password;
    s.gStDerechos = a.derechos;
    s.gStFiltro = a.filtro;
    s.gStSesion = a.sesion;
    // A blank filter is kept as it came; any other is cut down to one condition. For example, "AND
    // A = 1" "B", quotes included, becomes AND A = 1, and a filter with no such item becomes
    // empty.
    if (!rtl::Trim(s.gStFiltro).isEmpty()) s.gStFiltro = DividirFiltro(s.gStFiltro);
    s.gStProtocolo = a.protocolo;
    s.gStServerGUID = QString::fromUtf16(kServerGUID);
    s.gStServerName = QString::fromUtf16(kServerName);
    s.gStServerGUIDNet = QString::fromUtf16(kServerGUIDNet);
    s.gStServerNameNet = QString::fromUtf16(kServerNameNet);
    s.gStPublicKeyToken = QString::fromUtf16(kPublicKeyToken);
    const QStringList parts = a.versionYFecha.split(QLatin1Char(';'));
    // value() answers an empty text for a missing part, so "3.2" sets the version and leaves the
    // date empty; parts after the second are ignored.
    s.gStVersionCliente = parts.value(0);
    s.gStFechaCliente = parts.value(1);
}

Module &Module::instance()
{
    static Module module;
    return module;
}

std::intptr_t Module::Load(const LoadArguments &arguments)
{
    requireApplication();
    rtl::InstallQtSpanish();
    // A second session in the same library would leave the first one's windows behind.
    if (m_dataModule || m_moduleWindow || m_selectionWindow)
        throw rtl::Exception(QStringLiteral("El módulo ya está cargado; debe descargarse antes de cargarlo de nuevo"));
    // Comes after the check above, so a refused load leaves the running session's values
    // untouched.
    StoreSession(arguments);
    const ModuleFactories &factories = ModuleFactories::instance();
    QObject *owner = &rtl::Application::instance();
    m_dataModule = adopted(factories.CreateDataModule(owner));
    m_moduleWindow = adopted(factories.CreateModuleWindow(owner));
    // Must follow the assignment of m_moduleWindow, because the registered factory asks this
    // object for that window to translate the new one.
    m_selectionWindow = adopted(factories.CreateSelectionWindow(owner));
    return std::intptr_t(m_moduleWindow->winId());
}

void Module::Unload()
{
    destroy(m_selectionWindow);
    // Closing first lets the window handle its close event, which deletion alone would not send.
    // The result is ignored: the window is deleted even if it refuses to close.
    if (m_moduleWindow) m_moduleWindow->close();
    destroy(m_moduleWindow);
    destroy(m_dataModule);
}

void Module::CambiarTamano(int alto, int ancho)
{
    if (!m_moduleWindow) return;
    // Only upper limits are set: a frame 600 high and 800 wide gives at most 582 by 798.
    m_moduleWindow->setMaximumHeight(alto - 18);
    m_moduleWindow->setMaximumWidth(ancho - 2);
}

void Module::CambiarAltura(int alto)
{
    if (m_moduleWindow) m_moduleWindow->setMaximumHeight(alto - 18);
}

QWidget *Module::PFormCreate(std::intptr_t applicationHandle)
{
    requireApplication();
    rtl::Application &application = rtl::Application::instance();
    application.Handle = applicationHandle;
    m_plainMasterForm = adopted(ModuleFactories::instance().CreatePlainMasterForm(&application));
    return m_plainMasterForm;
}

} // namespace host
