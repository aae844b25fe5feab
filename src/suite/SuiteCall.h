#pragma once
// What every exported call of a suite library needs: the caller's texts and window, and the one
// boundary no exception may cross.
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QWidget>
#include <cstdint>

namespace suite {

inline QString wide(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

// The caller's window, given as its pointer or its native handle; only live widgets are compared
// with it, so a stale or foreign value finds nothing.
inline QWidget *windowOf(intptr_t handle)
{
    if (!handle) return nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (reinterpret_cast<intptr_t>(widget) == handle
            || (widget->internalWinId() && intptr_t(widget->internalWinId()) == handle))
            return widget;
    return nullptr;
}

inline void showError(const QString &message) { ui::Dialogs::instance().MessageDlg(message, ui::mtError, ui::mbOK); }

// Runs WORK and tells its failure; the failures of the library's own windows are told by this
// library's application object, which no master form hooks.
template <typename F> void boundary(F work)
{
    rtl::Application &application = rtl::Application::instance();
    if (!application.OnException)
        application.OnException = [](const std::exception &error) { showError(rtl::ExceptionMessage(error)); };
    try {
        work();
    } catch (const rtl::EAbort &) {
    } catch (const std::exception &error) {
        showError(rtl::ExceptionMessage(error));
    } catch (...) {
        showError(QStringLiteral("Error inesperado en una librería de la suite."));
    }
}

} // namespace suite
