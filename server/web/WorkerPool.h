// A fixed set of threads for blocking storage work, fed by a bounded fair queue (FairQueue.h),
// so that the event loops never block and a flood is refused, not queued: signed-in players go
// first, then address prefix by prefix, and a full queue refuses the heaviest network's newest
// task rather than a newcomer from a lighter one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "FairQueue.h"

namespace tiltaro::web {

class WorkerPool {
public:
    struct Task {
        std::function<void()> run;
        std::function<void()> refuse;  // called instead of run when the task is pushed out
    };

    WorkerPool(int threads, std::size_t queueLimit);
    ~WorkerPool();  // runs what is queued, then joins

    // False when there is no room for the task; it is then neither run nor refused. A task
    // it pushed out is refused on this thread.
    bool tryPost(Task task, const FairLane& lane = {});

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    FairQueue<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tiltaro::web
