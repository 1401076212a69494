/*
 * Serves a stored reply while it is younger than the lifetime, and otherwise calls `make` and
 * stores the result.
 */
#include "ListCache.h"

namespace tiltaro::web {
namespace {

constexpr std::size_t kMaxEntries = 10000;

}  // namespace

std::string ListCache::get(const std::string& key, const std::function<std::string()>& make) {
    if (m_lifetime.count() <= 0) return make();
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it != m_entries.end() && now - it->second.at < m_lifetime) return it->second.body;
    }
    // Built outside the lock, so other keys are not held up; concurrent misses each call `make`.
    std::string body = make();
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= kMaxEntries) m_entries.clear();
    m_entries[key] = Entry{body, now};
    return body;
}

}  // namespace tiltaro::web
