/*
 * Callers queue jobs under the mutex, and the writer thread takes them in order, up to kMaxGroup
 * at a time, into one transaction on its own connection. run() waits on the job's promise, which
 * is settled only after the commit or rollback; post() leaves nobody waiting.
 */
#include "GroupCommitter.h"

#include "Log.h"

namespace tiltaro::web {
namespace {

constexpr std::size_t kMaxGroup = 512;

}  // namespace

// m_thread is declared last, so the queue, mutex and flag that loop() uses exist before the thread
// starts.
GroupCommitter::GroupCommitter(std::unique_ptr<SqlConnection> connection)
    : m_connection(std::move(connection)), m_thread([this] { loop(); }) {}

GroupCommitter::~GroupCommitter() {
    {
        // Set under the mutex, so loop() cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_one();
    m_thread.join();
}

void GroupCommitter::run(Job job) {
    auto p = std::make_shared<Pending>();
    p->job = std::move(job);
    auto done = p->done.get_future();
    enqueue(p);
    done.get();
}

void GroupCommitter::post(Job job) {
    auto p = std::make_shared<Pending>();
    p->job = std::move(job);
    p->waited = false;
    enqueue(std::move(p));
}

void GroupCommitter::enqueue(std::shared_ptr<Pending> p) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) throw StorageError("the storage is shutting down");
        m_queue.push_back(std::move(p));
    }
    m_queued.notify_one();
}

void GroupCommitter::loop() {
    for (;;) {
        std::deque<std::shared_ptr<Pending>> group;
        {
            std::unique_lock lock(m_mutex);
            m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            // Reached with an empty queue only when stopping, so jobs queued before the stop are
            // still committed.
            if (m_queue.empty()) return;
            while (!m_queue.empty() && group.size() < kMaxGroup) {
                group.push_back(m_queue.front());
                m_queue.pop_front();
            }
        }
        commitGroup(group);
    }
}

void GroupCommitter::commitGroup(std::deque<std::shared_ptr<Pending>>& group) {
    SqlConnection& c = *m_connection;
    std::vector<std::exception_ptr> errors(group.size());
    // A single job needs no savepoint: its failure rolls back the whole transaction.
    bool alone = group.size() == 1;
    try {
        c.beginWrite();
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!alone) c.script("SAVEPOINT job");
            try {
                group[i]->job(c);
                if (!alone) c.script("RELEASE job");
            } catch (...) {
                errors[i] = std::current_exception();
                if (alone) throw;
                // ROLLBACK TO undoes the job but leaves the savepoint open; RELEASE then removes
                // it before the next job reuses the name.
                c.script("ROLLBACK TO job");
                c.script("RELEASE job");
            }
        }
        c.commit();
    } catch (...) {
        // Nothing of the group is kept, so jobs that had succeeded must report a failure too.
        c.rollback();
        auto failure = std::current_exception();
        // A job's own refusal stands; the others failed with the commit.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!errors[i]) {
                try {
                    std::rethrow_exception(failure);
                } catch (const StorageError&) {
                    errors[i] = failure;
                } catch (const std::exception& e) {
                    errors[i] = std::make_exception_ptr(
                        StorageError(std::string("group commit failed: ") + e.what()));
                } catch (...) {
                    errors[i] = std::make_exception_ptr(StorageError("group commit failed"));
                }
            }
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!group[i]->waited) {
            if (errors[i]) log::warning("a background write failed");
        } else if (errors[i]) {
            group[i]->done.set_exception(errors[i]);
        } else {
            group[i]->done.set_value();
        }
    }
}

}  // namespace tiltaro::web
