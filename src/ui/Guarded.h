#pragma once
// The one error boundary of event handlers: Qt cannot carry an exception through its event
// loop, so every handler Qt calls runs its body through runGuarded() or guarded(). Any error
// reaches the application's error display (Application::HandleException); EAbort ends the
// handler silently.
#include "rtl/Application.h"

#include <type_traits>
#include <utility>

namespace ui {

// Runs BODY; false when it ended with an exception, which has been handed on.
template <typename F> bool runGuarded(F &&body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        rtl::Application::instance().HandleCurrentException();
        return false;
    }
}

// HANDLER as a slot: it takes the signal's arguments when it accepts them, and runs guarded.
template <typename F> auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...args) mutable {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

} // namespace ui
