// The suite's program-update library. Our programs are installed and updated by the system's
// package manager, so bringing one up to date means checking that it is there to be started.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <unistd.h>

#include "dialogs/LibraryVersion.h"

PRAVEL_LIBRARY_VERSION("ProgramUpdateLib", "Actualización de programas de Pravel")

// SERVER and PROGRAM name the program on the update server (the first two words of a link);
// PATH is the executable. Answers 1 when the program is ready to start, 0 when it is missing.
extern "C" __attribute__((visibility("default"))) intptr_t
actprogserv(const char16_t * /*server*/, const char16_t * /*program*/, const char16_t *path)
{
    if (!path) return 0;
    const QByteArray file = QString::fromUtf16(path).toLocal8Bit();
    return !file.isEmpty() && access(file.constData(), X_OK) == 0 ? 1 : 0;
}
