// What the lobby tells a relay (open a room, expect a player) and what a relay reports back
// (a room's occupancy, flags and lobby-visible properties; a room gone). Plain values, so they
// can cross threads or, later, nodes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/net/wire/Messages.h"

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
// The web service's answer about the account of one room entry.
struct AccountChecked {
    std::uint64_t entry = 0;
    enum class Result : std::uint8_t { Valid, Invalid, Unavailable } result = Result::Unavailable;
};
using RelayCommand = std::variant<OpenRoom, ReserveSeat, AccountChecked>;

struct RoomStatus {
    RoomId id = 0;
    int members = 0;
    int pendingSeats = 0;
    std::uint64_t seatsReceived = 0;  // every seat the relay has been told of, ever
    bool open = true;
    bool visible = true;
    wire::Properties lobbyProperties;
};
struct RoomRemoved {
    RoomId id = 0;
};
using LobbyNotice = std::variant<RoomStatus, RoomRemoved>;

}  // namespace tiltaro::rooms
