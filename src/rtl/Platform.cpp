/*
 * Asks the system afresh on each call and keeps no state. A lookup that fails comes back as an
 * empty text or list, zeros or -1, so callers have to test for these.
 */
#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

namespace rtl {

QString Platform::UserName()
{
    // The effective user id decides, so a process running under another account reports that
    // account. USER is the fallback when there is no usable account entry.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString Platform::HostName()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the text stays zero-terminated even when the
    // name is cut.
    if (gethostname(name, sizeof name - 1) != 0) return QString();
    return QString::fromLocal8Bit(name);
}

QString Platform::ComputerName()
{
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    return name.isEmpty() ? HostName() : name;
}

QStringList Platform::IPv4Addresses()
{
    QStringList addresses;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // Without a fixed socket type the resolver would list each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (getaddrinfo(HostName().toLocal8Bit().constData(), nullptr, &hints, &list) != 0) return addresses;
    for (const addrinfo *item = list; item; item = item->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(item->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            const QString entry = QString::fromLatin1(text);
            if (!addresses.contains(entry)) addresses << entry;
        }
    }
    freeaddrinfo(list);
    return addresses;
}

QString Platform::Environment(const QString &name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString Platform::HomeFolder()
{
    return QDir::homePath();
}

Platform::MemoryStatus Platform::Memory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    MemoryStatus status;
    if (!meminfo.open(QIODevice::ReadOnly)) return status;
    // -1 tells a missing MemAvailable line from a true zero; the load then stays 0.
    qint64 available = -1;
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        if (parts[0] == "MemTotal:") status.totalKb = parts[1].toLongLong();
        else if (parts[0] == "MemAvailable:") available = parts[1].toLongLong();
    }
    // Multiplied before dividing, as integer division would lose the fraction: 16000 kB in total
    // with 4000 available gives 12000 * 100 / 16000 = 75.
    if (status.totalKb > 0 && available >= 0)
        status.loadPercent = int((status.totalKb - available) * 100 / status.totalKb);
    return status;
}

qint64 Platform::FreeDiskBytes(const QString &path)
{
    const QStorageInfo storage(path);
    // Counts the bytes the current user may take, which can be less than all that is free.
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

} // namespace rtl
