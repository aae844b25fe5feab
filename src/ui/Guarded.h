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

// Calls HANDLER with the signal's arguments when it takes them, else without.
template <typename F, typename... Args> void invokeSlot(F &handler, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

// HANDLER as a slot that runs guarded. Constrained, so that Qt's probe of the slot's arity
// with other argument counts fails softly.
template <typename F> auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...args) mutable
               requires std::is_invocable_v<F &, decltype(args)...> || std::is_invocable_v<F &>
    {
        runGuarded([&] { invokeSlot(handler, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace ui
