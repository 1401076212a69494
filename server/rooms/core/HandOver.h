// What the lobby tells a relay (open a room, expect a player) and what a relay reports back
// (a room's occupancy, flags and lobby-visible properties; a room gone; a ticket it does not
// know). Plain values, so they can cross threads, and through the shared lobby, nodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/wire/Messages.h"

namespace tiltaro::rooms {

using RoomId = std::uint64_t;

// Who a connection is, as the lobby learned it; travels with the player into the room.
struct ClientIdentity {
    std::string appId;
    std::string gameVersion;
    // Rooms, names and searches are separate per application and game version.
    std::string partition() const { return appId + '\n' + gameVersion; }
};

struct Seat {
    wire::Ticket ticket{};
    ClientIdentity identity;
    wire::RoomOp op = wire::RoomOp::Join;
    bool creator = false;
};

struct OpenRoom {
    RoomId id = 0;
    std::string name;
    std::string lobby;
    wire::RoomOptions options;
    Seat creator;
};
struct ReserveSeat {
    RoomId id = 0;
    Seat seat;
};
// The lobby's answer to a SeatLookup: the seat another node's lobby reserved with this ticket.
struct SeatFound {
    wire::Ticket ticket{};
    std::optional<ReserveSeat> seat;  // none: no such seat (or it was used or has expired)
};

// The web service did not take a room's match ticket (refused it, or stayed away too long).
struct TicketNotFiled {
    RoomId room = 0;
    std::string reason;  // for the log
};
// tiltaro-web took a room's match ticket: the winner's report will be believed.
struct TicketFiled {
    RoomId room = 0;
};
using RelayCommand = std::variant<OpenRoom, ReserveSeat, SeatFound, TicketNotFiled, TicketFiled>;

struct RoomStatus {
    RoomId id = 0;
    int members = 0;
    int pendingSeats = 0;
    std::uint64_t seatsReceived = 0;  // every seat the relay has been told of, ever
    bool open = true;
    bool visible = true;
    wire::Properties lobbyProperties;
    std::vector<wire::Ticket> admitted;  // tickets whose players entered since the last report
};
struct RoomRemoved {
    RoomId id = 0;
};
// A client presented a ticket this relay has not been told of: a seat reserved through another
// node's lobby, to be fetched from the shared lobby.
struct SeatLookup {
    std::size_t relay = 0;
    wire::Ticket ticket{};
};
using LobbyNotice = std::variant<RoomStatus, RoomRemoved, SeatLookup>;

}  // namespace tiltaro::rooms
