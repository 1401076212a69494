// Where the lobby finds and makes rooms. The lobby keeps the connections and their protocol; a
// directory answers each room request with the place the client goes to (a relay's address and
// a one-time ticket for a reserved seat) or a refusal. One node keeps its directory in memory;
// several nodes share one in Redis, where the answer may come later and a room may be on another
// node.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "HandOver.h"
#include "LobbyFilter.h"

namespace tiltaro::rooms {

struct RoomRequest {
    wire::RoomOp op = wire::RoomOp::Join;
    ClientIdentity identity;
    std::string name;                   // Join, JoinOrCreate; Create: "" lets the service name it
    std::string lobby;                  // JoinRandom, Create, JoinOrCreate, JoinRandomOrCreate
    std::optional<LobbyFilter> filter;  // JoinRandom, JoinRandomOrCreate
    int expectedMaxPlayers = 0;         // JoinRandom, JoinRandomOrCreate; 0: any
    wire::RoomOptions options;  // Create, JoinOrCreate, JoinRandomOrCreate; maxPlayers within the
                                // rules
};

struct RoomPlace {
    std::string roomName;
    std::string host;
    std::uint16_t port = 0;
    wire::Ticket ticket{};
};
struct RoomRefusal {
    wire::ReturnCode code = wire::ReturnCode::InvalidOperation;
    std::string message;  // empty: the code's own text
};
using PlaceResult = std::variant<RoomPlace, RoomRefusal>;

class RoomDirectory {
public:
    using Done = std::function<void(PlaceResult&&)>;
    virtual ~RoomDirectory() = default;
    // Finds or makes the room and reserves a seat in it. `done` runs once, at once or later, on
    // the lobby's thread; the seat is on its relay's books before `done` runs.
    virtual void place(RoomRequest&& request, Done done) = 0;
    // What the node's relays report.
    virtual void notice(LobbyNotice&& notice) = 0;
    virtual void tick(std::uint64_t) {}
    // The node stops taking rooms (the lobby refuses new requests itself).
    virtual void startDraining() {}
    // Rooms on this node's relays.
    virtual std::size_t roomCount() const = 0;
};

}  // namespace tiltaro::rooms
