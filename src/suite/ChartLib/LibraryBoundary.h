#pragma once
// What stands between the exported C functions and the library's work: the caller's window found
// from the handle it passes, and no exception let through.
#include <cstdint>
#include <functional>

class QWidget;

namespace chartlib {

// The live widget whose pointer or native handle is handle; null for anything else.
QWidget *WindowOf(intptr_t handle);

// Runs work through the error boundary; the failures of work and of the library's windows are
// shown in an error box (the library's application object gets that display when it has none).
void AtBoundary(const std::function<void()> &work);

} // namespace chartlib
