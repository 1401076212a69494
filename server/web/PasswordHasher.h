// argon2id for passwords and reset codes on a fixed set of reused work
// buffers: a hash borrows one buffer (memlimit bytes) instead of mapping and
// unmapping fresh memory, so resident memory stays at workers x memlimit and
// throughput grows with cores. The hashes beyond the running ones wait in a
// bounded fair queue (FairQueue.h): signed-in players and known devices first,
// then address prefix by prefix; a caller it has no room for is told the
// service is busy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Crypto.h"
#include "FairQueue.h"

namespace tiltaro::web {

class PasswordHasher {
public:
    PasswordHasher(HashCost cost, int workers, int queue);

    // nullopt when there is no room to wait, or the wait was given to a lighter client.
    std::optional<std::string> hash(std::string_view secret, const FairLane& lane = {});
    // As hash(); false for a wrong secret or an unreadable hash.
    std::optional<bool> verify(const std::string& storedHash, std::string_view secret,
                               const FairLane& lane = {});

    int workers() const { return m_workers; }
    // Hashes computed so far (each verify computes one).
    std::uint64_t runs() const { return m_runs; }

private:
    class Lease;
    struct Waiter;
    std::optional<Lease> admit(const FairLane& lane);
    void giveBack(std::unique_ptr<std::uint8_t[]> buffer);

    HashCost m_cost;
    int m_workers;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_free;
    int m_made = 0;
    FairQueue<std::shared_ptr<Waiter>> m_waiting;
    std::atomic<std::uint64_t> m_runs{0};
};

// The default queue: four waiting hashes per worker, but never more than half
// the storage workers may wait for a hash, so other requests keep theirs.
int defaultHashQueue(int hashWorkers, int storageWorkers);

}  // namespace tiltaro::web
