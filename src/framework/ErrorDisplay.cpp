/*
 * Routes exceptions to the suite's error library and falls back to a plain message box when that
 * display itself fails. hook() installs a handler that captures this object, and the static
 * pointer behind hooked() records which display owns the handler. The destructor uses that record
 * to unhook only itself.
 */
#include "ErrorDisplay.h"

#include "rtl/Application.h"
#include "rtl/DynamicLibrary.h"
#include "rtl/Exception.h"
#include "rtl/Utf16.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace framework {

ErrorDisplay::ErrorDisplay(QWidget &window, std::function<QString()> title)
    : m_window(window), m_title(std::move(title))
{
}

ErrorDisplay::~ErrorDisplay()
{
    // A later display may have taken over the handler; clearing it here would then disconnect the
    // one still in use.
    if (hooked() != this) return;
    rtl::Application::instance().OnException = nullptr;
    hooked() = nullptr;
}

ErrorDisplay *&ErrorDisplay::hooked()
{
    static ErrorDisplay *display = nullptr;
    return display;
}

void ErrorDisplay::hook()
{
    rtl::Application::instance().OnException = [this](const std::exception &error) {
        try {
            show(error);
        } catch (const std::exception &failure) {
            // Reached when show() throws, for instance on a failed load or an out-of-memory error.
            ui::Dialogs::instance().MessageDlg(rtl::ExceptionMessage(failure), ui::mtError, ui::mbOK);
        }
    };
    hooked() = this;
}

void ErrorDisplay::show(const std::exception &error) const
{
    // An error raised during a long operation can leave the wait cursor on; this takes one
    // override off.
    QApplication::restoreOverrideCursor();
    if (dynamic_cast<const std::bad_alloc *>(&error) || dynamic_cast<const rtl::EOutOfMemory *>(&error))
        throw rtl::EOutOfMemory(rtl::OutOfMemoryMessage());
    // Kept for the process: the windows it shows live on after the window that asked for them.
    static std::unique_ptr<rtl::DynamicLibrary> errorLib;
    if (!errorLib) {
        auto library = std::make_unique<rtl::DynamicLibrary>(libraryName);
        if (!library->Load())
            throw rtl::EExternalError(QStringLiteral("No se ha sido posible cargar la librería de Errores: %1.")
                                          .arg(library->FileName()));
        // Stored only after a successful load, so a failed attempt is repeated at the next error.
        errorLib = std::move(library);
    }
    using MostrarError = intptr_t (*)(intptr_t, const char16_t *, const char16_t *, const char16_t *, intptr_t);
    const auto mostrar = errorLib->Resolve<MostrarError>("PGnMostrarError");
    if (!mostrar) return;
    // D marks database errors, C conversion errors and X everything else.
    QString kind = QStringLiteral("X");
    if (dynamic_cast<const rtl::EDatabaseError *>(&error)) kind = QStringLiteral("D");
    else if (dynamic_cast<const rtl::EConvertError *>(&error)) kind = QStringLiteral("C");
    const QString message = rtl::ExceptionMessage(error);
    const QString title = m_title();
    mostrar(intptr_t(m_window.window()->winId()), rtl::Utf16(title),
            rtl::Utf16(kind), rtl::Utf16(message), 0);
}

} // namespace framework
