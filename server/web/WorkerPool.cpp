/*
 * Posted tasks wait in one queue guarded by m_mutex; workers take them from the front and run them
 * with the lock released, so tasks can overlap.
 */
#include "WorkerPool.h"

#include "Log.h"

namespace tiltaro::web {

WorkerPool::WorkerPool(int threads, std::size_t queueLimit) : m_queueLimit(queueLimit) {
    for (int i = 0; i < std::max(1, threads); ++i) m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that no worker can miss the wake-up between testing its condition
        // and going to sleep.
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto& t : m_threads) t.join();
}

bool WorkerPool::tryPost(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_tasks.size() >= m_queueLimit) return false;
        m_tasks.push_back(std::move(task));
    }
    m_ready.notify_one();
    return true;
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
            // Waking to an empty queue means stopping; tasks still queued are run first.
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // An exception leaving a thread function would end the whole process.
        try {
            task();
        } catch (const std::exception& e) {
            log::error(std::string("worker: unexpected failure: ") + e.what());
        } catch (...) {
            log::error("worker: unexpected failure");
        }
    }
}

}  // namespace tiltaro::web
