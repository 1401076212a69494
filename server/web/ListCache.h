// Ranking list replies kept for a moment: the league list is asked for far
// more often than its group changes, and a list a second old looks the same.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tiltaro::web {

class ListCache {
public:
    explicit ListCache(std::chrono::milliseconds lifetime) : m_lifetime(lifetime) {}

    // The cached reply for `key`, or `make()` (stored for next time).
    std::string get(const std::string& key, const std::function<std::string()>& make);

private:
    struct Entry {
        std::string body;
        std::chrono::steady_clock::time_point at;
    };
    std::chrono::milliseconds m_lifetime;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace tiltaro::web
