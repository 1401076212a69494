// The directory of a single node: its rooms in memory, each on one of its relays. Every answer
// comes at once.
#pragma once

#include <functional>

#include "LobbyIndex.h"
#include "RelayPool.h"
#include "RoomDirectory.h"
#include "ServiceRules.h"

namespace tiltaro::rooms {

// 16 bytes from the system's random source.
wire::Ticket randomTicket();
using TicketSource = std::function<wire::Ticket()>;
// An unnamed room's name: 12 hex digits.
std::string roomNameFrom(const wire::Ticket& bits);

class LocalDirectory final : public RoomDirectory {
public:
    LocalDirectory(const ServiceRules& rules, RelayPool& relays,
                   TicketSource tickets = randomTicket);

    void place(RoomRequest&& request, Done done) override;
    void notice(LobbyNotice&& notice) override;
    std::size_t roomCount() const override { return index_.size(); }

private:
    PlaceResult join(const RoomRequest& request, IndexedRoom& room);
    PlaceResult create(RoomRequest& request);
    RoomPlace placeOf(const IndexedRoom& room, const wire::Ticket& ticket) const;

    const ServiceRules& rules_;
    RelayPool& relays_;
    TicketSource tickets_;
    MemoryLobbyIndex index_;
    RoomId nextRoom_ = 1;
};

}  // namespace tiltaro::rooms
