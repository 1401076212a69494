// One writer thread that commits concurrent writes in groups: every write
// queued while a commit runs goes into the next transaction, each in its own
// savepoint so that one refused write does not undo the others, and each
// caller returns only after the commit (and its sync) that holds its write.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "SqlConnection.h"

namespace tiltaro::web {

class GroupCommitter {
public:
    using Job = std::function<void(SqlConnection&)>;
    explicit GroupCommitter(std::unique_ptr<SqlConnection> connection);
    ~GroupCommitter();

    // Runs `job` in the next group; rethrows what the job threw, or StorageError
    // when the group's commit failed.
    void run(Job job);
    // The same without waiting; a failure is only logged.
    void post(Job job);

private:
    struct Pending {
        Job job;
        std::promise<void> done;
        bool waited = true;
    };
    void enqueue(std::shared_ptr<Pending> p);
    void loop();
    void commitGroup(std::deque<std::shared_ptr<Pending>>& group);

    std::unique_ptr<SqlConnection> m_connection;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::shared_ptr<Pending>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace tiltaro::web
