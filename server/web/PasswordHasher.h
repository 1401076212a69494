// argon2id for passwords and reset codes on a fixed set of hashing threads, each with its own
// reused work buffer (memlimit bytes), so resident memory stays at threads x memlimit and
// throughput grows with cores. The threads run at a lower priority than the event loops and
// storage workers, so that a flood of logins cannot slow down every other request; a quarter
// more threads at the normal priority serve only signed-in players and known devices, so that
// those are not slowed down with the flood. Hashes beyond the running ones wait in a bounded
// fair queue (FairQueue.h): signed-in players and known devices first, then address prefix by
// prefix; a caller it has no room for is told the service is busy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Crypto.h"
#include "FairQueue.h"

namespace tiltaro::web {

class PasswordHasher {
public:
    PasswordHasher(HashCost cost, int threads, int queue);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    // nullopt when there is no room to wait, or the wait was given to a lighter client.
    std::optional<std::string> hash(std::string_view secret, const FairLane& lane = {});
    // As hash(); false for a wrong secret or an unreadable hash.
    std::optional<bool> verify(const std::string& storedHash, std::string_view secret,
                               const FairLane& lane = {});

    int workers() const { return m_workers; }
    // Hashes computed so far (each verify computes one).
    std::uint64_t runs() const { return m_runs; }

private:
    struct Job;
    // Runs `work` on a hashing thread and waits for it; false when it was refused.
    bool run(const FairLane& lane, std::function<void()> work);
    void hashing(bool firstOnly);
    std::string hashNow(std::string_view secret);
    bool verifyNow(const std::string& storedHash, std::string_view secret);

    HashCost m_cost;
    int m_workers;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    FairQueue<std::shared_ptr<Job>> m_waiting;
    bool m_stopping = false;
    std::atomic<std::uint64_t> m_runs{0};
    std::vector<std::thread> m_threads;
};

// The default queue: four waiting hashes per worker, but never more than half
// the storage workers may wait for a hash, so other requests keep theirs.
int defaultHashQueue(int hashWorkers, int storageWorkers);

}  // namespace tiltaro::web
