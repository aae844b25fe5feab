// The suite's mail library: the master form hands over its connection, program, the statement
// of its rows and its user; the mail window does the rest.
#include "MailWindow.h"

#include "dialogs/LibraryVersion.h"
#include "framework/SuiteLibraries.h"
#include "suite/Boundary/LibraryBoundary.h"
#include "ui/Dialogs.h"

PRAVEL_LIBRARY_VERSION("MailLib", "Correo electrónico de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

// The password is not needed: the connection already carries the user's session.
PRAVEL_EXPORT void FGenerarCorreo(intptr_t window, data::SDCOMConnection *server, const char16_t *program,
                                  const char16_t *sql, const char16_t *password, const char16_t *user)
{
    Q_UNUSED(password)
    static_assert(std::is_same_v<decltype(&FGenerarCorreo), framework::suite::FGenerarCorreo>);
    if (!server) return;
    suite::AtBoundary([&] {
        maillib::MailWindow mail(*server, suite::Wide(program), suite::Wide(user),
                                 maillib::ReadMailRows(*server, suite::Wide(sql)), suite::WindowOf(window));
        ui::Dialogs::instance().runModal(mail);
    });
}
