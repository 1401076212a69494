// Global and country ranks at login without counting up to a million rows each time: the
// others' ratings come from a snapshot at most `maxAge` old, rebuilt in the background, while
// the player who asks is placed by its rating as it is now. Ratings only rise, so the player's
// own older entry in the snapshot is never ahead of it. League ranks are counted, a league group
// being small. A maxAge of 0 rebuilds for every request: exact, for tests and tiny databases.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Storage.h"

namespace tiltaro::web {

class RankIndex {
public:
    RankIndex(Storage& storage, std::chrono::milliseconds maxAge);
    ~RankIndex();
    RankIndex(const RankIndex&) = delete;
    RankIndex& operator=(const RankIndex&) = delete;

    Ranks ranks(const Account& account);

private:
    struct Key {
        std::int64_t rating, id;
    };
    struct Snapshot {
        std::chrono::steady_clock::time_point at;
        std::vector<Key> global;  // rating down, then id up
        std::unordered_map<std::string, std::vector<Key>> byCountry;
    };
    std::shared_ptr<const Snapshot> current();
    std::shared_ptr<const Snapshot> build();
    void rebuildWhenAsked();
    static std::int64_t ahead(const std::vector<Key>& keys, Key key);

    Storage& m_storage;
    std::chrono::milliseconds m_maxAge;
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::shared_ptr<const Snapshot> m_snapshot;
    bool m_rebuildAsked = false, m_stopping = false;
    std::thread m_builder;
};

}  // namespace tiltaro::web
