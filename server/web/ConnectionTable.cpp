/*
 * Counts open connections in total, by address and by prefix, and picks one to close when the
 * table is full. admit() takes a place, join() makes the connection eligible to be picked, and
 * release() gives the place back and needs the same address and exempt flag. The size maps group
 * keys by count, heaviest last, and must change together with the counts. One mutex guards all of
 * this; victimFor() and idleMemberOf() expect it to be held.
 */
#include "ConnectionTable.h"

#include "AddressPrefix.h"

namespace tiltaro::web {

ConnectionTable::ConnectionTable(int total, int perClient, int slack)
    : m_total(total), m_perClient(perClient), m_slack(slack) {}

int ConnectionTable::open() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

// A count of 0 means the key is in no set, so 0 to 1 only inserts and 1 to 0 only removes. Emptied
// levels are erased because victimFor() takes the first key of the last level without checking.
void ConnectionTable::move(Sizes& sizes, const std::string& key, int from, int to) {
    if (from > 0) {
        auto it = sizes.find(from);
        it->second.erase(key);
        if (it->second.empty()) sizes.erase(it);
    }
    if (to > 0) sizes[to].insert(key);
}

bool ConnectionTable::admit(const std::string& address, bool exempt) {
    std::shared_ptr<Member> victim;
    {
        std::lock_guard lock(m_mutex);
        std::string prefixKey = addressPrefix(address);
        auto prefix = m_prefixes.find(prefixKey);
        int mine = 0;
        if (prefix != m_prefixes.end())
            if (auto a = prefix->second.addresses.find(address);
                a != prefix->second.addresses.end())
                mine = a->second;
        if (!exempt && mine >= m_perClient) return false;
        if (m_open >= m_total) {
            // A shed connection counts until its release(), so the total may run over for a while:
            // with 1000 places and a slack of 64, up to 1064.
            if (m_open >= m_total + m_slack) return false;
            victim = victimFor(prefixKey, exempt ? std::string() : address);
            if (!victim) return false;
        }
        ++m_open;
        if (!exempt) {
            Prefix& p = m_prefixes[prefixKey];
            move(m_prefixSizes, prefixKey, p.count, p.count + 1);
            ++p.count;
            int& count = p.addresses[address];
            move(p.sizes, address, count, count + 1);
            ++count;
        }
    }
    // Called after the lock is dropped: the mutex is not recursive, so a shed() that led straight
    // to release() would otherwise deadlock.
    if (victim) victim->shed();
    return true;
}

void ConnectionTable::join(const std::string& address, std::weak_ptr<Member> member) {
    std::lock_guard lock(m_mutex);
    m_members[address].push_back(std::move(member));
}

void ConnectionTable::release(const std::string& address, bool exempt) {
    std::lock_guard lock(m_mutex);
    --m_open;
    if (exempt) return;
    std::string prefixKey = addressPrefix(address);
    auto prefix = m_prefixes.find(prefixKey);
    if (prefix == m_prefixes.end()) return;
    Prefix& p = prefix->second;
    auto a = p.addresses.find(address);
    if (a == p.addresses.end()) return;
    move(p.sizes, address, a->second, a->second - 1);
    if (--a->second == 0) {
        p.addresses.erase(a);
        m_members.erase(address);
    }
    move(m_prefixSizes, prefixKey, p.count, p.count - 1);
    if (--p.count == 0) m_prefixes.erase(prefix);
}

namespace {

// Much lighter, not merely lighter: holders of about as many places never take them from one
// another, which would only turn a full table into a storm of reconnections.
bool muchLighter(int mine, int theirs) { return theirs > 2 * mine + 1; }

}  // namespace

// From the heaviest prefix when the newcomer's is much lighter, else from an address of the
// newcomer's own prefix much heavier than its own; the heaviest addresses first.
std::shared_ptr<ConnectionTable::Member> ConnectionTable::victimFor(const std::string& prefix,
                                                                    const std::string& address) {
    if (m_prefixSizes.empty()) return nullptr;
    const std::string& top = *m_prefixSizes.rbegin()->second.begin();
    int topCount = m_prefixSizes.rbegin()->first;
    auto own = m_prefixes.find(prefix);
    int ownCount = own == m_prefixes.end() ? 0 : own->second.count;
    // With 10 places of its own, the newcomer's prefix is much lighter only if the top one holds
    // at least 22.
    bool fromTop = muchLighter(ownCount, topCount);
    if (!fromTop && own == m_prefixes.end()) return nullptr;
    const Prefix& from = fromTop ? m_prefixes.at(top) : own->second;
    int mine = 0;
    if (!fromTop)
        if (auto a = from.addresses.find(address); a != from.addresses.end()) mine = a->second;
    // Levels run from heaviest to lightest, so within the newcomer's own prefix the search can
    // stop at the first one that is not much heavier.
    for (auto level = from.sizes.rbegin();
         level != from.sizes.rend() && (fromTop || muchLighter(mine, level->first)); ++level)
        for (const std::string& candidate : level->second)
            if (auto member = idleMemberOf(candidate)) return member;
    return nullptr;
}

// One that is only waiting for its client; it leaves the list, as it has been asked to go.
std::shared_ptr<ConnectionTable::Member> ConnectionTable::idleMemberOf(const std::string& address) {
    auto it = m_members.find(address);
    if (it == m_members.end()) return nullptr;
    auto& list = it->second;
    for (std::size_t i = 0; i < list.size();) {
        auto member = list[i].lock();
        if (!member) {
            // The last entry fills the gap and i stays, so that the moved entry is looked at too.
            list[i] = std::move(list.back());
            list.pop_back();
            continue;
        }
        if (member->waitingForClient()) {
            list[i] = std::move(list.back());
            list.pop_back();
            return member;
        }
        ++i;
    }
    return nullptr;
}

}  // namespace tiltaro::web
