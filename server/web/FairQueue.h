// A bounded queue for a scarce resource (password hashing, storage workers) that no address and
// no network can take for itself. Entries wait per client address inside their address prefix,
// in two lanes: signed-in players and known devices first, everyone else after. They leave
// prefix by prefix in turn and, inside a prefix, address by address. When the queue is full, a
// newcomer from a lighter prefix (or address) pushes out the newest entry of the heaviest one,
// and a newcomer of the first lane pushes out an entry of the second; otherwise it is refused.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tiltaro::web {

struct FairLane {
    bool first = false;  // a signed-in player or a known device
    std::string prefix, address;
};

template <class T>
class FairQueue {
public:
    explicit FairQueue(std::size_t capacity) : m_capacity(capacity) {}

    struct Pushed {
        bool admitted = false;
        // The entry that made room, or the newcomer itself when it was refused.
        std::optional<T> out;
    };

    Pushed push(T item, const FairLane& lane) {
        Pushed result;
        if (size() >= m_capacity) {
            auto victim = chooseVictim(lane);
            if (!victim) {
                result.out = std::move(item);
                return result;
            }
            result.out = takeNewest(*victim->first, victim->second);
        }
        Lane& l = m_lanes[lane.first ? 0 : 1];
        Group& prefix = enter(l.groups, l.turn, lane.prefix);
        Group& address = enter(prefix.children, prefix.turn, lane.address);
        address.items.push_back(std::move(item));
        grow(l.sizes, lane.prefix, prefix.count);
        grow(prefix.sizes, lane.address, address.count);
        ++l.count;
        result.admitted = true;
        return result;
    }

    // The next entry: first lane first, then prefixes and addresses in turn.
    std::optional<T> pop() { return popFrom(m_lanes[0].count ? m_lanes[0] : m_lanes[1]); }
    // The next entry of the first lane only.
    std::optional<T> popFirst() { return popFrom(m_lanes[0]); }
    std::size_t firstCount() const { return m_lanes[0].count; }

    std::size_t size() const { return m_lanes[0].count + m_lanes[1].count; }

private:
    using Sizes = std::map<std::size_t, std::unordered_set<std::string>>;
    struct Lane;

    std::optional<T> popFrom(Lane& l) {
        if (l.count == 0) return std::nullopt;
        std::string prefixKey = l.turn.front();
        Group& prefix = l.groups.at(prefixKey);
        std::string addressKey = prefix.turn.front();
        Group& address = prefix.children.at(addressKey);
        T item = std::move(address.items.front());
        address.items.pop_front();
        leave(prefix.children, prefix.turn, prefix.sizes, addressKey, address, true);
        leave(l.groups, l.turn, l.sizes, prefixKey, prefix, true);
        --l.count;
        return item;
    }

    struct Group {
        std::size_t count = 0;
        std::list<T> items;  // an address's own entries, oldest first
        std::unordered_map<std::string, Group> children;
        std::list<std::string> turn;                      // children in the order they are served
        Sizes sizes;                                      // children by count
        typename std::list<std::string>::iterator place;  // in the parent's turn
    };
    struct Lane {
        std::unordered_map<std::string, Group> groups;
        std::list<std::string> turn;
        Sizes sizes;
        std::size_t count = 0;
    };

    static Group& enter(std::unordered_map<std::string, Group>& groups,
                        std::list<std::string>& turn, const std::string& key) {
        auto [it, fresh] = groups.try_emplace(key);
        if (fresh) it->second.place = turn.insert(turn.end(), key);
        return it->second;
    }
    static void grow(Sizes& sizes, const std::string& key, std::size_t& count) {
        if (count > 0) unlist(sizes, key, count);
        sizes[++count].insert(key);
    }
    static void unlist(Sizes& sizes, const std::string& key, std::size_t count) {
        auto it = sizes.find(count);
        it->second.erase(key);
        if (it->second.empty()) sizes.erase(it);
    }
    // One entry of `group` is gone: it moves down in the sizes, to the end of the turn when
    // it was served (`served`), and out when empty.
    static void leave(std::unordered_map<std::string, Group>& groups, std::list<std::string>& turn,
                      Sizes& sizes, const std::string& key, Group& group, bool served) {
        unlist(sizes, key, group.count);
        if (--group.count == 0) {
            turn.erase(group.place);
            groups.erase(key);
            return;
        }
        sizes[group.count].insert(key);
        if (served) turn.splice(turn.end(), turn, group.place);
    }

    static std::size_t countOf(const std::unordered_map<std::string, Group>& groups,
                               const std::string& key) {
        auto it = groups.find(key);
        return it == groups.end() ? 0 : it->second.count;
    }
    static const std::string& heaviest(const Sizes& sizes) {
        return *sizes.rbegin()->second.begin();
    }

    // The lane and prefix to push an entry out of, or nothing: the newcomer is refused.
    std::optional<std::pair<Lane*, std::string>> chooseVictim(const FairLane& lane) {
        Lane& others = m_lanes[1];
        if (lane.first && others.count) return std::make_pair(&others, heaviest(others.sizes));
        Lane& own = m_lanes[lane.first ? 0 : 1];
        if (own.count == 0) return std::nullopt;
        const std::string& top = heaviest(own.sizes);
        std::size_t topCount = own.groups.at(top).count;
        std::size_t mine = countOf(own.groups, lane.prefix);
        if (topCount > mine) return std::make_pair(&own, top);
        // The newcomer's prefix is as heavy as any: make room there only for a lighter address.
        const Group& prefix = own.groups.at(lane.prefix);
        const Group& heavyAddress = prefix.children.at(heaviest(prefix.sizes));
        if (heavyAddress.count > countOf(prefix.children, lane.address))
            return std::make_pair(&own, lane.prefix);
        return std::nullopt;
    }

    // The newest entry of the heaviest address of `prefixKey` in `l`.
    T takeNewest(Lane& l, const std::string& prefixKey) {
        Group& prefix = l.groups.at(prefixKey);
        std::string addressKey = heaviest(prefix.sizes);
        Group& address = prefix.children.at(addressKey);
        T item = std::move(address.items.back());
        address.items.pop_back();
        leave(prefix.children, prefix.turn, prefix.sizes, addressKey, address, false);
        leave(l.groups, l.turn, l.sizes, prefixKey, prefix, false);
        --l.count;
        return item;
    }

    std::size_t m_capacity;
    Lane m_lanes[2];
};

}  // namespace tiltaro::web
