/*
 * Places each request in a room of this node and tells the room's relay about the seat. place()
 * picks an existing room for join() or has create() add one, and both count the new seat in the
 * index before they post to the relay. Reports from the relays come back through notice() and
 * correct the counts. Because a seat is counted at once, a later request cannot get the same place
 * while the relay's report is still on its way.
 */
#include "LocalDirectory.h"

#include <sys/random.h>

namespace tiltaro::rooms {
namespace {

// Picks the properties the lobby may see and filter on; a listed key that has no property is left
// out.
wire::Properties visibleOf(const wire::RoomOptions& o) {
    wire::Properties out;
    for (const auto& key : o.lobbyKeys)
        if (auto it = o.properties.find(key); it != o.properties.end()) out.insert(*it);
    return out;
}

}  // namespace

wire::Ticket randomTicket() {
    wire::Ticket t{};
    std::size_t got = 0;
    while (got < t.size()) {
        // getrandom may give fewer bytes than asked or fail when interrupted, so the loop goes on
        // until the ticket is full and never returns one that is partly zero.
        ssize_t n = getrandom(t.data() + got, t.size() - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return t;
}

std::string roomNameFrom(const wire::Ticket& bits) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name;
    // Six bytes give two digits each, high half first: 0xa7 becomes "a7".
    for (int i = 0; i < 6; ++i) {
        name.push_back(kHex[bits[i] >> 4]);
        name.push_back(kHex[bits[i] & 15]);
    }
    return name;
}

LocalDirectory::LocalDirectory(const ServiceRules& rules, RelayPool& relays, TicketSource tickets)
    : rules_(rules), relays_(relays), tickets_(std::move(tickets)) {}

void LocalDirectory::place(RoomRequest&& r, Done done) {
    const std::string partition = r.identity.partition();
    switch (r.op) {
        case wire::RoomOp::JoinRandom: {
            // Without the creatorOnItsWay argument, a room whose creator has not arrived yet is
            // passed over, so this can answer NoMatchFound although such a room exists.
            IndexedRoom* room =
                index_.bestMatch(partition, r.lobby, *r.filter, r.expectedMaxPlayers);
            if (!room) return done(RoomRefusal{wire::ReturnCode::NoMatchFound, {}});
            return done(join(r, *room));
        }
        case wire::RoomOp::Join: {
            // Finding a room by name ignores its visible flag: a hidden room can still be joined
            // by whoever knows the name.
            IndexedRoom* room = index_.byName(partition, r.name);
            if (!room) return done(RoomRefusal{wire::ReturnCode::RoomNotFound, {}});
            return done(join(r, *room));
        }
        case wire::RoomOp::JoinOrCreate:
            // A room of that name that is closed or full gives a refusal, not a second room.
            if (IndexedRoom* room = index_.byName(partition, r.name)) return done(join(r, *room));
            return done(create(r));
        case wire::RoomOp::Create: return done(create(r));
        case wire::RoomOp::JoinRandomOrCreate: {
            // One step of this lobby's thread: whoever asks next finds the room made here.
            if (IndexedRoom* room =
                    index_.bestMatch(partition, r.lobby, *r.filter, r.expectedMaxPlayers, true))
                return done(join(r, *room));
            return done(create(r));
        }
    }
}

RoomPlace LocalDirectory::placeOf(const IndexedRoom& room, const wire::Ticket& ticket) const {
    const RelayLink& link = relays_.link(room.relay);
    return RoomPlace{room.name, link.host, link.port, ticket};
}

// Checks open and space here because a lookup by name has not done so; bestMatch() already has.
PlaceResult LocalDirectory::join(const RoomRequest& r, IndexedRoom& room) {
    if (!room.open) return RoomRefusal{wire::ReturnCode::RoomClosed, {}};
    if (!room.hasRoom()) return RoomRefusal{wire::ReturnCode::RoomFull, {}};
    Seat seat{tickets_(), r.identity, r.op, false};
    // Takes the place at once. With maxPlayers 2, one member and one seat issued and seen,
    // occupancy goes from 1 to 2 and the next request is told the room is full.
    ++room.seatsIssued;
    // Copied because the seat is moved into the message before the answer is built.
    const wire::Ticket ticket = seat.ticket;
    relays_.post(room.relay, ReserveSeat{room.id, std::move(seat)});
    return placeOf(room, ticket);
}

PlaceResult LocalDirectory::create(RoomRequest& r) {
    const std::string partition = r.identity.partition();
    if (!r.name.empty() && index_.byName(partition, r.name))
        return RoomRefusal{wire::ReturnCode::RoomNameTaken, {}};
    const std::optional<std::size_t> relay = relays_.pick();
    if (!relay)
        return RoomRefusal{wire::ReturnCode::ServerFull, "The room service is full (" +
                                                             std::to_string(index_.size()) +
                                                             " rooms); try again later"};
    // Every indexed room ends up with a name, so an empty one never matches in byName(). A
    // generated name already in use in this partition is drawn again.
    if (r.name.empty()) {
        do r.name = roomNameFrom(tickets_());
        while (index_.byName(partition, r.name));
    }
    IndexedRoom entry;
    entry.id = nextRoom_++;
    entry.partition = partition;
    entry.lobby = r.lobby;
    entry.name = r.name;
    entry.maxPlayers = r.options.maxPlayers;
    entry.open = r.options.open;
    entry.visible = r.options.visible;
    entry.lobbyProperties = visibleOf(r.options);
    entry.relay = *relay;
    // The creator's seat travels inside OpenRoom, so it is counted here and not through join().
    entry.seatsIssued = 1;
    IndexedRoom& room = index_.add(std::move(entry));
    relays_.opened(*relay);

    Seat seat{tickets_(), r.identity, r.op, true};
    const wire::Ticket ticket = seat.ticket;
    // The options are moved out only now, after the index entry has taken its copies.
    relays_.post(*relay, OpenRoom{room.id, r.name, r.lobby, std::move(r.options), std::move(seat)});
    return placeOf(room, ticket);
}

void LocalDirectory::notice(LobbyNotice&& n) {
    if (auto* status = std::get_if<RoomStatus>(&n)) {
        IndexedRoom* room = index_.byId(status->id);
        if (!room) return;
        room->members = status->members;
        room->pendingSeats = status->pendingSeats;
        // seatsIssued stays the directory's own count. If 3 were issued and the relay had received
        // 2 when it reported, the third still takes a place in occupancy().
        room->seatsSeen = status->seatsReceived;
        room->open = status->open;
        room->visible = status->visible;
        room->lobbyProperties = std::move(status->lobbyProperties);
        return;
    }
    if (auto* removed = std::get_if<RoomRemoved>(&n)) {
        // The relay's room count is lowered only if the room is still indexed, so a repeated
        // removal does not count twice. closed() comes first because remove() frees the room.
        if (IndexedRoom* room = index_.byId(removed->id)) {
            relays_.closed(room->relay);
            index_.remove(removed->id);
        }
    }
}

}  // namespace tiltaro::rooms
