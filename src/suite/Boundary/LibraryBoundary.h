#pragma once
// What stands between the exported C functions of a suite library and its work: the caller's
// texts and window found from what it passes, and no exception let through.
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace suite {

// A NUL-terminated UTF-16 text of the caller; null is the empty text.
inline QString Wide(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

// The live widget whose pointer or native handle is handle; null for anything else.
QWidget *WindowOf(intptr_t handle);

// Runs work through the error boundary; the failures of work and of the library's windows are
// shown in an error box (the library's application object gets that display when it has none).
void AtBoundary(const std::function<void()> &work);

} // namespace suite
