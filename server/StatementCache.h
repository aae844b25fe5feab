#pragma once
// The statements one SQLite connection has prepared, kept for the next call with the same text:
// preparing costs more than most reads. A client statement is kept with what its authorizer was
// told, as SQLite authorizes it again whenever it prepares it anew (after a schema change).
#include "Database.h"

#include <QByteArray>
#include <QHash>
#include <list>

struct sqlite3_stmt;

namespace server {

// What the authorizer of a client statement checks against.
struct Authorization {
    Restriction restriction;
    QByteArray dataSchema;
};

class StatementCache {
public:
    struct Entry {
        QByteArray key;
        sqlite3_stmt *stmt = nullptr;
        std::optional<Authorization> authorization; // none for the server's own statements
    };

    StatementCache() = default;
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    ~StatementCache() { clear(); }

    // The same text under another restriction is another statement.
    static QByteArray key(const QByteArray &sql, const Restriction *restriction);

    // The entry of that key, now the most recently used; null when there is none.
    Entry *find(const QByteArray &key);
    // Keeps a prepared statement, finalizing the least recently used one beyond the limit.
    Entry &insert(Entry entry);
    void clear();

private:
    static constexpr int Limit = 64;
    std::list<Entry> m_entries; // most recently used first
    QHash<QByteArray, std::list<Entry>::iterator> m_index;
};

} // namespace server
