#pragma once
// The scratch folder of a fuzz target, in memory where the system has one (/dev/shm): the code
// under test writes and syncs files for every input, and on a disk the syncs are nearly all of
// a run's time.
#include <QDir>
#include <QTemporaryDir>

inline const QTemporaryDir &memoryFolder()
{
    static const QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                                      + QStringLiteral("/pravel-fuzz-XXXXXX"));
    return folder;
}
