#pragma once
// Database connections shared by the request threads: each request borrows one.
#include "Database.h"

#include <mutex>
#include <vector>

namespace server {

class Pool {
public:
    explicit Pool(Storage storage) : m_storage(std::move(storage)) {}

    class Lease {
    public:
        Lease(Pool &pool, std::unique_ptr<Database> db) : m_pool(pool), m_db(std::move(db)) {}
        Lease(Lease &&) = default;
        ~Lease() { if (m_db) m_pool.giveBack(std::move(m_db)); }
        Database &operator*() const { return *m_db; }
        Database *operator->() const { return m_db.get(); }

    private:
        Pool &m_pool;
        std::unique_ptr<Database> m_db;
    };

    Lease acquire()
    {
        {
            std::lock_guard lock(m_mutex);
            while (!m_idle.empty()) {
                auto db = std::move(m_idle.back());
                m_idle.pop_back();
                if (db->alive()) // one the engine ended while it waited is dropped
                    return Lease(*this, std::move(db));
            }
        }
        return Lease(*this, openDatabase(m_storage));
    }

    const Storage &storage() const { return m_storage; }

    // Closes the idle connections: later calls open new ones (leased ones close when given back
    // only if broken, so a call in progress is not disturbed).
    void dropIdle()
    {
        std::lock_guard lock(m_mutex);
        m_idle.clear();
    }

private:
    void giveBack(std::unique_ptr<Database> db)
    {
        try {
            db->reset();
        } catch (const std::exception &) {
            return; // a connection that cannot be reset is dropped
        }
        if (!db->healthy())
            return;
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(db));
    }

    Storage m_storage;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_idle;
};

} // namespace server
