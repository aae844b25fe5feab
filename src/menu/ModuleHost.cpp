/*
 * Drives a program module through entry points looked up by name in its library. load() leaves the
 * hand-off first, then makes the load call and turns the handle it returns into a QWidget of this
 * process. A load call that was made has to be matched by unload(), which the frame calls on close
 * and the destructor calls again; m_loaded lets just one of them reach the module.
 */
#include "ModuleHost.h"

#include "rtl/DynamicLibrary.h"
#include "rtl/Exception.h"
#include "rtl/Utf16.h"

#include <QApplication>
#include <QDate>
#include <QWidget>
#include <cstdint>

namespace menu {

namespace {

using LoadDllW = std::intptr_t (*)(std::intptr_t, const char16_t *, const char16_t *, const char16_t *,
                                   const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                                   const char16_t *);
using UnLoadDll = std::intptr_t (*)();
using CambiarTamano = std::intptr_t (*)(std::int32_t, std::int32_t);
using LastError = const char16_t *(*)();
using SetParams = std::intptr_t (*)(const char16_t *);

// winId() gives a top-level widget a native handle if it has none yet, so the comparison also
// works for a window not shown so far. No match gives null, which load() treats as a failed call.
QWidget *widgetWithHandle(std::intptr_t handle)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (std::intptr_t(w->winId()) == handle) return w;
    }
    return nullptr;
}

} // namespace

ModuleHost::ModuleHost(const QString &libraryPath) : m_library(std::make_unique<rtl::DynamicLibrary>(libraryPath))
{
    // Throwing here means that an existing ModuleHost has its library loaded.
    if (!m_library->Load())
        throw rtl::Exception(QStringLiteral("No se pudo cargar el programa %1: %2")
                                 .arg(m_library->FileName(), m_library->ErrorString()));
}

ModuleHost::~ModuleHost()
{
    unload();
}

void ModuleHost::leaveHandOff(const QString &text)
{
    rtl::DynamicLibrary params(QStringLiteral("ParamsLib"));
    if (!params.Load()) return; // the registry channel is not ours to fill: the module then refuses
    if (auto set = params.Resolve<SetParams>("SetParams")) set(rtl::Utf16(text));
}

void ModuleHost::raiseModuleError(const char *call)
{
    // With no text from the module the name of the call is used: "KOpLoadDllW falló".
    auto lastError = m_library->Resolve<LastError>("PravelLastErrorW");
    const QString message = lastError ? QString::fromUtf16(lastError()) : QString();
    throw rtl::Exception(message.isEmpty() ? QStringLiteral("%1 falló").arg(QLatin1String(call)) : message);
}

QWidget *ModuleHost::load(const MenuSession &session, const QString &program)
{
    auto loadDll = m_library->Resolve<LoadDllW>("KOpLoadDllW");
    if (!loadDll) throw rtl::Exception(QStringLiteral("%1 no es un programa de Pravel").arg(m_library->FileName()));
    leaveHandOff(session.handOff(program));

    const QString version = QStringLiteral(PRAVEL_VERSION ";") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString company = QString::number(session.company);
    const std::intptr_t handle = loadDll(0, rtl::Utf16(session.protocol), rtl::Utf16(session.sessionValue), rtl::Utf16(session.server),
                                         rtl::Utf16(session.user), rtl::Utf16(session.password), rtl::Utf16(session.rights),
                                         rtl::Utf16(session.filter), rtl::Utf16(version));
    // Set before the result is checked: a load call that gave no window is still matched by an
    // unload from the destructor.
    m_loaded = true;
    QWidget *window = handle ? widgetWithHandle(handle) : nullptr;
    if (!window) raiseModuleError("KOpLoadDllW");
    return window;
}

void ModuleHost::resize(int height, int width)
{
    if (auto resize = m_library->Resolve<CambiarTamano>("CambiarTamano")) resize(height, width);
}

void ModuleHost::unload()
{
    if (!m_loaded) return;
    // Cleared before the call, so a second unload() finds nothing to do.
    m_loaded = false;
    if (auto unloadDll = m_library->Resolve<UnLoadDll>("KOpUnLoadDll")) unloadDll();
}

} // namespace menu
