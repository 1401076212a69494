// This node's relays as the lobby sees them: where clients reach each one, its command queue,
// and how many rooms it holds, so that a new room goes to the least busy relay with space.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HandOver.h"

namespace tiltaro::rooms {

// How the lobby reaches one relay: the address clients connect to, and its command queue.
struct RelayLink {
    std::string host;
    std::uint16_t port = 0;
    std::function<void(RelayCommand&&)> post;
};

class RelayPool {
public:
    RelayPool(std::vector<RelayLink> relays, int maxRoomsPerRelay);

    // The relay with the fewest rooms that still admits one; none when every relay is full.
    std::optional<std::size_t> pick() const;
    void opened(std::size_t relay) { ++rooms_.at(relay); }
    void closed(std::size_t relay) { --rooms_.at(relay); }
    const RelayLink& link(std::size_t relay) const { return relays_.at(relay); }
    void post(std::size_t relay, RelayCommand&& command) {
        relays_.at(relay).post(std::move(command));
    }
    std::size_t size() const { return relays_.size(); }
    int rooms(std::size_t relay) const { return rooms_.at(relay); }

private:
    std::vector<RelayLink> relays_;
    std::vector<int> rooms_;
    int maxRoomsPerRelay_;
};

}  // namespace tiltaro::rooms
