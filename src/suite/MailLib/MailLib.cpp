// The suite's mail library: the master form hands over its connection, program, the statement
// of its rows and its user; the mail window does the rest.
#include "MailWindow.h"

#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Dialogs.h"

#include <QWidget>

PRAVEL_LIBRARY_VERSION("MailLib", "Correo electrónico de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString wide(const char16_t *text) { return text ? QString::fromUtf16(text) : QString(); }

void showError(const std::exception &error)
{
    ui::Dialogs::instance().MessageDlg(rtl::ExceptionMessage(error), ui::mtError, ui::mbOK);
}

} // namespace

// The password is not needed: the connection already carries the user's session.
PRAVEL_EXPORT void FGenerarCorreo(intptr_t window, data::SDCOMConnection *server, const char16_t *program,
                                  const char16_t *sql, const char16_t *password, const char16_t *user)
{
    Q_UNUSED(password)
    static_assert(std::is_same_v<decltype(&FGenerarCorreo), framework::suite::FGenerarCorreo>);
    if (!server) return;
    // Errors of the window's own handlers are shown by this library's application object.
    if (!rtl::Application::instance().OnException) rtl::Application::instance().OnException = showError;
    try {
        maillib::MailWindow mail(*server, wide(program), wide(user), maillib::ReadMailRows(*server, wide(sql)),
                                 reinterpret_cast<QWidget *>(window));
        ui::Dialogs::instance().runModal(mail);
    } catch (const std::exception &error) {
        // Nothing may cross the exported call: the failure is told here.
        showError(error);
    }
}
