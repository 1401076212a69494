// argon2id for passwords and reset codes on a fixed set of reused work
// buffers: a hash borrows one buffer (memlimit bytes) instead of mapping and
// unmapping fresh memory, so resident memory stays at workers x memlimit and
// throughput grows with cores. A bounded queue admits the hashes beyond the
// running ones; past it the caller is told the service is busy.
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

namespace tiltaro::web {

class PasswordHasher {
public:
    PasswordHasher(HashCost cost, int workers, int queue);

    // nullopt when the queue is full.
    std::optional<std::string> hash(std::string_view secret);
    // nullopt when the queue is full; false for a wrong secret or an unreadable hash.
    std::optional<bool> verify(const std::string& storedHash, std::string_view secret);

    int workers() const { return m_workers; }
    // Hashes computed so far (each verify computes one).
    std::uint64_t runs() const { return m_runs; }
    int capacity() const { return m_capacity; }

private:
    class Lease;
    std::optional<Lease> admit();

    HashCost m_cost;
    int m_workers, m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_admitted = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_free;
    int m_made = 0;
    std::atomic<std::uint64_t> m_runs{0};
};

// The default queue: four waiting hashes per worker, but never more than half
// the storage workers may wait for a hash, so other requests keep theirs.
int defaultHashQueue(int hashWorkers, int storageWorkers);

}  // namespace tiltaro::web
