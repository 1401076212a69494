// A fixed set of threads for blocking storage work, fed by a bounded queue,
// so that the event loops never block and a flood is refused, not queued.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tiltaro::web {

class WorkerPool {
public:
    WorkerPool(int threads, std::size_t queueLimit);
    ~WorkerPool();  // runs what is queued, then joins

    // False when the queue is full; the task is then not run.
    bool tryPost(std::function<void()> task);

private:
    void work();

    std::size_t m_queueLimit;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tiltaro::web
