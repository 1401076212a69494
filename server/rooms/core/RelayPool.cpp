/*
 * Picks by a linear scan over the room counts; with counts 2, 1, 1 and a limit of 2, the strict
 * comparison yields relay 1.
 */
#include "RelayPool.h"

namespace tiltaro::rooms {

RelayPool::RelayPool(std::vector<RelayLink> relays, int maxRoomsPerRelay)
    : relays_(std::move(relays)), rooms_(relays_.size(), 0), maxRoomsPerRelay_(maxRoomsPerRelay) {}

std::optional<std::size_t> RelayPool::pick() const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < relays_.size(); ++i)
        if (rooms_[i] < maxRoomsPerRelay_ && (!best || rooms_[i] < rooms_[*best])) best = i;
    return best;
}

}  // namespace tiltaro::rooms
