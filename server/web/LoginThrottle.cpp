#include "LoginThrottle.h"

#include <algorithm>

namespace tiltaro::web {

LoginThrottle::LoginThrottle(int failuresBeforeLock, std::chrono::seconds firstLock, std::chrono::seconds maxLock)
    : m_failuresBeforeLock(std::max(1, failuresBeforeLock)), m_firstLock(firstLock), m_maxLock(maxLock) {}

std::int64_t LoginThrottle::waitSeconds(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.lockedUntil <= now) return 0;
    auto left = std::chrono::ceil<std::chrono::seconds>(it->second.lockedUntil - now);
    return std::max<std::int64_t>(1, left.count());
}

void LoginThrottle::recordFailure(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() > 100000) forgetOld(now);
    Entry& e = m_entries[key];
    // A quiet day wipes the slate.
    if (e.failures > 0 && now - e.lastFailure > std::chrono::hours(24)) e = Entry{};
    ++e.failures;
    e.lastFailure = now;
    int over = e.failures - m_failuresBeforeLock;
    if (over >= 0) {
        auto lock = m_firstLock * (std::int64_t{1} << std::min(over, 20));
        e.lockedUntil = now + std::min<std::chrono::seconds>(lock, m_maxLock);
    }
}

void LoginThrottle::recordSuccess(const std::string& key) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(key);
}

void LoginThrottle::forgetOld(Clock::time_point now) {
    std::erase_if(m_entries, [&](const auto& kv) {
        return kv.second.lockedUntil <= now && now - kv.second.lastFailure > m_maxLock;
    });
}

}  // namespace tiltaro::web
