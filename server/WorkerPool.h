#pragma once
// The listener's threads: as many as the connections being served need, up to a limit, so that
// connections kept alive by some clients never leave others waiting for a free thread; threads
// idle for a while end. Above the limit, connections wait their turn.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class WorkerPool : public httplib::TaskQueue {
public:
    // afterTask runs on the worker once a connection's task is over.
    WorkerPool(int maxThreads, std::function<void()> afterTask)
        : m_maxThreads(std::max(2, maxThreads)), m_afterTask(std::move(afterTask))
    {
    }
    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> task) override
    {
        std::unique_lock lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // A woken thread stays counted idle until it runs: compare with the tasks not yet taken.
        if (m_tasks.size() > m_idle && m_running < m_maxThreads) {
            ++m_running;
            std::thread([this] { work(); }).detach();
        }
        m_wake.notify_one();
    }

    // Lets the queued connections be served, then waits for every thread to end.
    void shutdown() override
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
        m_ended.wait(lock, [this] { return m_running == 0; });
    }

    // Connections waiting for a thread: served connections are asked to close after their answer.
    bool busy()
    {
        std::lock_guard lock(m_mutex);
        return !m_tasks.empty();
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            const bool woken = m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_stopping || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty() && (m_stopping || !woken)) {
                --m_running;
                m_ended.notify_all();
                return;
            }
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            m_afterTask();
            lock.lock();
        }
    }

    const int m_maxThreads;
    const std::function<void()> m_afterTask;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_tasks;
    int m_running = 0;
    size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace server
