/*
 * Keeps the rooms in memory with three ways in: by id, by partition and name, and by partition and
 * lobby for the search. The id map owns the rooms and the other two hold plain pointers, so add()
 * and remove() change all three together. A room's partition, name and lobby must stay as they
 * were at add(), because remove() rebuilds the keys from them.
 */
#include "LobbyIndex.h"

#include <algorithm>

namespace tiltaro::rooms {

// The separator keeps ("ab", "c") and ("a", "bc") from sharing a key.
std::string MemoryLobbyIndex::key(std::string_view a, std::string_view b) {
    std::string k;
    k.reserve(a.size() + b.size() + 1);
    k.append(a).push_back('\x1f');
    k.append(b);
    return k;
}

IndexedRoom* MemoryLobbyIndex::byName(std::string_view partition, std::string_view name) {
    auto it = byName_.find(key(partition, name));
    return it == byName_.end() ? nullptr : it->second;
}

IndexedRoom* MemoryLobbyIndex::byId(RoomId id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.get();
}

IndexedRoom* MemoryLobbyIndex::bestMatch(std::string_view partition, std::string_view lobby,
                                         const LobbyFilter& filter, int expectedMaxPlayers,
                                         bool creatorOnItsWay) {
    auto it = byLobby_.find(key(partition, lobby));
    if (it == byLobby_.end()) return nullptr;
    IndexedRoom* best = nullptr;
    for (IndexedRoom* r : it->second) {
        const bool someone = r->members > 0 || (creatorOnItsWay && r->occupancy() > 0);
        if (!r->open || !r->visible || !someone || !r->hasRoom()) continue;
        if (expectedMaxPlayers > 0 && r->maxPlayers != expectedMaxPlayers) continue;
        // Rooms that cannot beat the best so far are skipped before the filter is evaluated. With
        // occupancies 2, 3, 3 and orders 1, 5, 2, the best moves from the first to the second to
        // the third.
        if (best && (r->occupancy() < best->occupancy() ||
                     (r->occupancy() == best->occupancy() && r->order > best->order)))
            continue;
        if (!filter.matches(r->lobbyProperties)) continue;
        best = r;
    }
    return best;
}

// The id and the name within its partition must be new: a repeated id would free the old room
// while the other maps still point to it. The returned reference holds until remove(), since the
// room lives on the heap.
IndexedRoom& MemoryLobbyIndex::add(IndexedRoom room) {
    room.order = nextOrder_++;
    auto owned = std::make_unique<IndexedRoom>(std::move(room));
    IndexedRoom* r = owned.get();
    rooms_[r->id] = std::move(owned);
    byName_[key(r->partition, r->name)] = r;
    byLobby_[key(r->partition, r->lobby)].push_back(r);
    return *r;
}

void MemoryLobbyIndex::remove(RoomId id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    IndexedRoom* r = it->second.get();
    // Both pointers go before the owner is erased. Emptied lobbies go too, so old lobby names do
    // not pile up.
    byName_.erase(key(r->partition, r->name));
    auto lobbyIt = byLobby_.find(key(r->partition, r->lobby));
    if (lobbyIt != byLobby_.end()) {
        std::erase(lobbyIt->second, r);
        if (lobbyIt->second.empty()) byLobby_.erase(lobbyIt);
    }
    rooms_.erase(it);
}

}  // namespace tiltaro::rooms
