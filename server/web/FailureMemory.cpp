#include "FailureMemory.h"

#include <algorithm>

namespace tiltaro::web {

std::int64_t FailureMemory::blockedUntil(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(key);
    return it == m_entries.end() ? 0 : it->second.blockedUntil;
}

bool FailureMemory::countFailure(const std::string& key, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_capacity && !m_entries.count(key)) makeRoom(now);
    Entry& e = m_entries[key];
    if (e.lastAt < now - m_rule.window) e = Entry{};
    e.lastAt = now;
    if (++e.failures < m_rule.failuresBeforePause) return false;
    e.blockedUntil = std::max(e.blockedUntil, now + m_rule.pauseAfter(e.pauses));
    ++e.pauses;
    e.failures = 0;
    return true;
}

// Keys no longer paused go first; if every key is paused, the whole table starts over rather
// than growing without bound.
void FailureMemory::makeRoom(std::int64_t now) {
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.blockedUntil <= now ? m_entries.erase(it) : std::next(it);
    if (m_entries.size() >= m_capacity) m_entries.clear();
}

}  // namespace tiltaro::web
