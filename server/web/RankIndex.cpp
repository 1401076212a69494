/*
 * Answers rank questions by binary search in sorted copies of the accounts' ratings. ranks() takes
 * a snapshot from current(), which hands out the present one at once and, when it is too old, asks
 * the builder thread for the next. A published snapshot no longer changes, so readers search it
 * without the lock; m_mutex guards the pointer to it and the two flags. The league rank alone
 * comes from Storage each time.
 */
#include "RankIndex.h"

#include <algorithm>

#include "Log.h"

namespace tiltaro::web {
namespace {

constexpr int kPage = 50'000;

}  // namespace

RankIndex::RankIndex(Storage& storage, std::chrono::milliseconds maxAge)
    : m_storage(storage), m_maxAge(maxAge) {
    if (m_maxAge.count() > 0) {
        // Built before the thread starts, so current() has a snapshot from the first call on. With
        // a maxAge of 0 there is no thread and each call builds its own.
        m_snapshot = build();
        m_builder = std::thread([this] { rebuildWhenAsked(); });
    }
}

RankIndex::~RankIndex() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_asked.notify_one();
    if (m_builder.joinable()) m_builder.join();
}

std::shared_ptr<const RankIndex::Snapshot> RankIndex::build() {
    auto s = std::make_shared<Snapshot>();
    s->at = std::chrono::steady_clock::now();
    for (std::int64_t after = 0;;) {
        auto page = m_storage.rankEntries(after, kPage);
        for (const auto& e : page) {
            s->global.push_back({e.rating, e.id});
            s->byCountry[e.country].push_back({e.rating, e.id});
        }
        // A short page is the last: 120,000 entries take pages of 50,000, 50,000 and 20,000.
        // Leaving here also keeps back() off an empty page.
        if (page.size() < kPage) break;
        after = page.back().id;
    }
    auto order = [](const Key& a, const Key& b) {
        return a.rating != b.rating ? a.rating > b.rating : a.id < b.id;
    };
    std::sort(s->global.begin(), s->global.end(), order);
    for (auto& [country, keys] : s->byCountry) std::sort(keys.begin(), keys.end(), order);
    return s;
}

void RankIndex::rebuildWhenAsked() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_asked.wait(lock, [&] { return m_stopping || m_rebuildAsked; });
        if (m_stopping) return;
        // Unlocked while building, so that current() can go on handing out the old snapshot.
        lock.unlock();
        std::shared_ptr<const Snapshot> fresh;
        try {
            fresh = build();
        } catch (const StorageError& e) {
            log::error(std::string("ranks: the snapshot could not be rebuilt: ") + e.what());
        }
        lock.lock();
        // After a failure the old snapshot stays, and clearing the flag lets the next call ask
        // again.
        if (fresh) m_snapshot = std::move(fresh);
        m_rebuildAsked = false;
    }
}

std::shared_ptr<const RankIndex::Snapshot> RankIndex::current() {
    if (m_maxAge.count() == 0) return build();
    std::lock_guard lock(m_mutex);
    if (!m_rebuildAsked && std::chrono::steady_clock::now() - m_snapshot->at > m_maxAge) {
        m_rebuildAsked = true;
        m_asked.notify_one();
    }
    return m_snapshot;
}

std::int64_t RankIndex::ahead(const std::vector<Key>& keys, Key key) {
    auto before = [](const Key& a, const Key& b) {
        return a.rating != b.rating ? a.rating > b.rating : a.id < b.id;
    };
    // The order must match the one build() sorts by. With ratings 900, 700 and 700 for ids 4, 2
    // and 8, the key {700, 8} has two ahead of it, hence rank 3.
    return std::lower_bound(keys.begin(), keys.end(), key, before) - keys.begin();
}

Ranks RankIndex::ranks(const Account& a) {
    auto snapshot = current();
    Ranks r;
    r.league = m_storage.leagueRank(a);
    r.global = ahead(snapshot->global, {a.rating, a.id}) + 1;
    // A country that the snapshot does not have yet counts nobody ahead, which gives rank 1.
    auto country = snapshot->byCountry.find(a.country);
    r.country =
        (country == snapshot->byCountry.end() ? 0 : ahead(country->second, {a.rating, a.id})) + 1;
    return r;
}

}  // namespace tiltaro::web
