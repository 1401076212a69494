/*
 * Runs posted tasks on a fixed set of threads sharing one fair queue under one mutex. tryPost
 * queues a task and wakes a worker. Destruction closes admission, lets the workers drain the queue
 * and joins them.
 */
#include "WorkerPool.h"

#include "Log.h"

namespace tiltaro::web {

WorkerPool::WorkerPool(int threads, std::size_t queueLimit) : m_tasks(queueLimit) {
    for (int i = 0; i < std::max(1, threads); ++i) m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto& t : m_threads) t.join();
}

bool WorkerPool::tryPost(Task task, const FairLane& lane) {
    FairQueue<Task>::Pushed pushed;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        pushed = m_tasks.push(std::move(task), lane);
    }
    if (!pushed.admitted) return false;
    m_ready.notify_one();
    // Called after the lock is released, so refuse may itself call tryPost without deadlock.
    if (pushed.out && pushed.out->refuse) pushed.out->refuse();
    return true;
}

void WorkerPool::work() {
    for (;;) {
        std::optional<Task> task;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return m_stopping || m_tasks.size() > 0; });
            task = m_tasks.pop();
            // The wait lets an empty queue through only while stopping, so tasks already queued
            // still run first.
            if (!task) return;
        }
        try {
            task->run();
        } catch (const std::exception& e) {
            log::error(std::string("worker: unexpected failure: ") + e.what());
        } catch (...) {
            log::error("worker: unexpected failure");
        }
    }
}

}  // namespace tiltaro::web
