// The lobby's list of rooms: found by name or by a filtered search. One node keeps it in memory;
// several nodes would share one index, each room naming the relay that hosts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HandOver.h"
#include "LobbyFilter.h"

namespace tiltaro::rooms {

struct IndexedRoom {
    RoomId id = 0;
    std::string partition;
    std::string lobby;
    std::string name;
    int maxPlayers = 2;
    bool open = true;
    bool visible = true;
    wire::Properties lobbyProperties;
    std::size_t relay = 0;  // which relay hosts it
    int members = 0;        // as last reported by the relay
    int pendingSeats = 0;   // tickets the relay holds
    std::uint64_t seatsIssued = 0;
    std::uint64_t seatsSeen = 0;  // issued tickets the relay has confirmed
    std::uint64_t order = 0;      // creation order, for ties

    // Members, tickets on their way and tickets not yet confirmed all take a place.
    int occupancy() const {
        return members + pendingSeats + static_cast<int>(seatsIssued - seatsSeen);
    }
    bool hasRoom() const { return occupancy() < maxPlayers; }
};

class LobbyIndex {
public:
    virtual ~LobbyIndex() = default;
    virtual IndexedRoom* byName(std::string_view partition, std::string_view name) = 0;
    virtual IndexedRoom* byId(RoomId id) = 0;
    // Fill-room search: among the open, visible rooms of the lobby that someone is in (or, with
    // `creatorOnItsWay`, whose creator holds its ticket), have a free place, hold
    // expectedMaxPlayers (0: any) and match the filter, the fullest, then the oldest.
    virtual IndexedRoom* bestMatch(std::string_view partition, std::string_view lobby,
                                   const LobbyFilter& filter, int expectedMaxPlayers,
                                   bool creatorOnItsWay = false) = 0;
    virtual IndexedRoom& add(IndexedRoom room) = 0;
    virtual void remove(RoomId id) = 0;
    virtual std::size_t size() const = 0;
};

class MemoryLobbyIndex : public LobbyIndex {
public:
    IndexedRoom* byName(std::string_view partition, std::string_view name) override;
    IndexedRoom* byId(RoomId id) override;
    IndexedRoom* bestMatch(std::string_view partition, std::string_view lobby,
                           const LobbyFilter& filter, int expectedMaxPlayers,
                           bool creatorOnItsWay = false) override;
    IndexedRoom& add(IndexedRoom room) override;
    void remove(RoomId id) override;
    std::size_t size() const override { return rooms_.size(); }

private:
    static std::string key(std::string_view a, std::string_view b);

    std::unordered_map<RoomId, std::unique_ptr<IndexedRoom>> rooms_;
    std::unordered_map<std::string, IndexedRoom*> byName_;                // partition + name
    std::unordered_map<std::string, std::vector<IndexedRoom*>> byLobby_;  // partition + lobby
    std::uint64_t nextOrder_ = 1;
};

}  // namespace tiltaro::rooms
