#pragma once
// A thread of the server's own work beside the requests (the outbox's sender, the daily
// reminders): started once, and stopped and joined before its owner goes.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class BackgroundThread {
public:
    BackgroundThread() = default;
    BackgroundThread(const BackgroundThread &) = delete;
    BackgroundThread &operator=(const BackgroundThread &) = delete;
    ~BackgroundThread() { stop(); }

    // Runs body on the thread, unless it runs already; body ends once stopping() is true.
    void start(std::function<void()> body)
    {
        if (!m_thread.joinable())
            m_thread = std::thread(std::move(body));
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    bool stopping() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    // Waits for the pause to pass, for wake() or for stop(), whichever comes first.
    void sleep(std::chrono::milliseconds pause)
    {
        std::unique_lock lock(m_mutex);
        if (!m_stopping)
            m_wake.wait_for(lock, pause);
    }

    void wake() { m_wake.notify_one(); }

private:
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace server
