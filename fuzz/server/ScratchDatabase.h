#pragma once
// The demo database as it stood before the first input, put back after every 256 inputs that
// committed a change: the database never grows with the inputs, and the copy, which also makes
// the server's connections read every page again, costs next to nothing.
#include <QString>
#include <cstdlib>
#include <sqlite3.h>

namespace fuzzsupport {

class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_live, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_open_v2(":memory:", &m_kept, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_busy_timeout(m_live, 60000); // the server's outbox may be reading
        copy(m_live, m_kept);
        written();
    }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    // Whether another connection committed anything since the last call.
    bool written()
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_live, "PRAGMA data_version", -1, &statement, nullptr);
        const sqlite3_int64 version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        const bool changed = version != m_version;
        m_version = version;
        return changed;
    }

    // After an input that wrote.
    void wrote()
    {
        if (++m_writes % 256 == 0)
            copy(m_kept, m_live);
    }

private:
    static void copy(sqlite3 *from, sqlite3 *to)
    {
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE || sqlite3_backup_finish(backup) != SQLITE_OK)
            std::abort();
    }

    sqlite3 *m_live = nullptr;
    sqlite3 *m_kept = nullptr;
    sqlite3_int64 m_version = -1;
    qint64 m_writes = 0;
};

} // namespace fuzzsupport
