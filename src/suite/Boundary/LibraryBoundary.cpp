#include "LibraryBoundary.h"

#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QWidget>

namespace suite {

QWidget *WindowOf(intptr_t handle)
{
    if (!handle) return nullptr;
    // Only live widgets are compared with the handle, so a stale or foreign value finds nothing.
    for (QWidget *widget : QApplication::allWidgets())
        if (reinterpret_cast<intptr_t>(widget) == handle
            || (widget->internalWinId() && intptr_t(widget->internalWinId()) == handle))
            return widget;
    return nullptr;
}

void AtBoundary(const std::function<void()> &work)
{
    rtl::Application &application = rtl::Application::instance();
    if (!application.OnException)
        application.OnException = [](const std::exception &error) {
            ui::Dialogs::instance().MessageDlg(rtl::ExceptionMessage(error), ui::mtError, ui::mbOK);
        };
    ui::runGuarded(work);
}

} // namespace suite
