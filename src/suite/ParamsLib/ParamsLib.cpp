// The suite's launch hand-off: the menu leaves a text for the next program it starts, and the
// first program of the same user that reads it consumes it. The text lives in one file of
// mode 0600 in a folder of mode 0700 of the user ($XDG_RUNTIME_DIR/pravel, else the user's
// configuration folder), written by rename so that a reader never sees half of it.
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/LibraryVersion.h"

PRAVEL_LIBRARY_VERSION("ParamsLib", "Traspaso de parámetros del menú de Pravel")

#define PRAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QByteArray handOffFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return runtime + "/pravel";
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    return (config.isEmpty() ? qgetenv("HOME") + "/.config" : config) + "/pravel";
}

// The folder, created for the user alone; refused when it is someone else's or a link.
bool ensureFolder(const QByteArray &folder)
{
    QDir().mkpath(QString::fromLocal8Bit(folder).section(QLatin1Char('/'), 0, -2));
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
           && (info.st_mode & 077) == 0;
}

QByteArray handOffFile() { return handOffFolder() + "/handoff"; }

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray readOwnFile(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
        return {};
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, n);
    }
    return data;
}

// Text given back by GetParams; valid until the next call into the library.
std::u16string lastRead;

} // namespace

// Leaves TEXT for the next program; an empty text withdraws what was left. Answers 1 when done.
PRAVEL_EXPORT intptr_t SetParams(const char16_t *text)
{
    const QString value = text ? QString::fromUtf16(text) : QString();
    const QByteArray folder = handOffFolder();
    if (value.isEmpty()) return unlink(handOffFile().constData()) == 0 || errno == ENOENT ? 1 : 0;
    if (!ensureFolder(folder)) return 0;
    QByteArray temporary = folder + "/handoff.XXXXXX";
    const int fd = mkstemp(temporary.data()); // mode 0600
    if (fd < 0) return 0;
    const bool written = writeAll(fd, value.toUtf8()) && fsync(fd) == 0;
    close(fd);
    if (written && rename(temporary.constData(), handOffFile().constData()) == 0) return 1;
    unlink(temporary.constData());
    return 0;
}

// Takes the text left for this program (empty when none): the first reader removes it, so a
// second reader, in this process or another, gets nothing.
PRAVEL_EXPORT const char16_t *GetParams()
{
    lastRead.clear();
    const QByteArray folder = handOffFolder();
    if (!ensureFolder(folder)) return lastRead.c_str();
    // Renaming first makes the take atomic between concurrent readers.
    const QByteArray taken = folder + "/handoff.taken." + QByteArray::number(getpid());
    if (rename(handOffFile().constData(), taken.constData()) != 0) return lastRead.c_str();
    const int fd = open(taken.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    unlink(taken.constData());
    if (fd < 0) return lastRead.c_str();
    const QByteArray data = readOwnFile(fd);
    close(fd);
    lastRead = QString::fromUtf8(data).toStdU16String();
    return lastRead.c_str();
}
