#pragma once
// What the module asks of the machine: who is logged in, the computer's name and addresses,
// the environment, memory and disk.
#include <QString>
#include <QStringList>

namespace rtl {

class Platform {
public:
    // Login name of the person at the machine.
    static QString UserName();
    // COMPUTERNAME when set (the name the suite knows the machine by), else the host name.
    static QString ComputerName();
    static QString HostName();
    // IPv4 addresses the resolver gives for the host name, in its order, without repeats.
    static QStringList IPv4Addresses();
    static QString Environment(const QString &name);
    static QString HomeFolder();

    struct MemoryStatus {
        qint64 totalKb = 0;  // physical memory
        int loadPercent = 0; // share of it in use
    };
    static MemoryStatus Memory();
    // Free bytes on the drive that holds path; -1 when it cannot be read.
    static qint64 FreeDiskBytes(const QString &path);
};

} // namespace rtl
