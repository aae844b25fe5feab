#pragma once
// The one error boundary of event handlers: Qt cannot carry an exception through its event
// loop, so every handler Qt calls runs its body through guarded(). An unexpected error reaches
// the application's error display; EAbort ends the handler silently.
#include "rtl/Application.h"
#include "rtl/Exception.h"

namespace ui {

template <typename F> auto guarded(F function)
{
    return [function = std::move(function)](auto &&...) {
        try {
            function();
        } catch (const rtl::EAbort &) {
        } catch (...) {
            rtl::Application::instance().HandleCurrentException();
        }
    };
}

} // namespace ui
