// Failure counts kept in memory, with the rules of the stored ones (Storage's FailureRule), for
// refusals that must cost nothing: a database write for every wrong service token would itself
// be the load. Per node; bounded in size.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Storage.h"

namespace tiltaro::web {

class FailureMemory {
public:
    FailureMemory(FailureRule rule, std::size_t capacity) : m_rule(rule), m_capacity(capacity) {}

    // When the key may try again (0: now or earlier).
    std::int64_t blockedUntil(const std::string& key);
    // Counts one failure; true when it started a pause.
    bool countFailure(const std::string& key, std::int64_t now);

private:
    struct Entry {
        std::int64_t failures = 0, lastAt = 0, blockedUntil = 0, pauses = 0;
    };
    void makeRoom(std::int64_t now);

    FailureRule m_rule;
    std::size_t m_capacity;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace tiltaro::web
