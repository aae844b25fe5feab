/*
 * Keeps prepared statements in a list ordered by use, with a hash from key to list position, and
 * finalizes a statement whenever its entry leaves.
 */
#include "StatementCache.h"

#include <sqlite3.h>

namespace server {

QByteArray StatementCache::key(const QByteArray &sql, const Restriction *restriction)
{
    if (!restriction)
        return "S\n" + sql;
    return (restriction->readOnly ? "R\n" : "W" + restriction->writableTable.toUtf8() + '\n') + sql;
}

StatementCache::Entry *StatementCache::find(const QByteArray &key)
{
    const auto it = m_index.constFind(key);
    if (it == m_index.cend())
        return nullptr;
    // Splicing relinks the node without invalidating iterators, so the positions in m_index stay
    // right.
    m_entries.splice(m_entries.begin(), m_entries, *it);
    return &m_entries.front();
}

StatementCache::Entry &StatementCache::insert(Entry entry)
{
    if (m_entries.size() >= Limit) {
        sqlite3_finalize(m_entries.back().stmt);
        // The key is read from the entry itself, so this has to precede pop_back.
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
    m_entries.push_front(std::move(entry));
    m_index.insert(m_entries.front().key, m_entries.begin());
    return m_entries.front();
}

void StatementCache::clear()
{
    for (const Entry &e : m_entries)
        sqlite3_finalize(e.stmt);
    m_entries.clear();
    m_index.clear();
}

} // namespace server
