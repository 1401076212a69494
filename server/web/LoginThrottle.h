// Slows down password guessing: after a few failed logins for one name, that
// name is refused for a while, the pause doubling with each further failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tiltaro::web {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    LoginThrottle(int failuresBeforeLock, std::chrono::seconds firstLock, std::chrono::seconds maxLock);

    // Seconds the name must still wait; 0 when a try is allowed.
    std::int64_t waitSeconds(const std::string& key, Clock::time_point now = Clock::now());
    void recordFailure(const std::string& key, Clock::time_point now = Clock::now());
    void recordSuccess(const std::string& key);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    void forgetOld(Clock::time_point now);

    int m_failuresBeforeLock;
    std::chrono::seconds m_firstLock, m_maxLock;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace tiltaro::web
