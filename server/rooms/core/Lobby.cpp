#include "Lobby.h"

#include <sys/random.h>

#include <algorithm>

#include "Relay.h"
#include "platform/net/wire/Bundle.h"
#include "platform/net/wire/MessageCodec.h"

namespace tiltaro::rooms {
namespace {

std::int16_t code16(wire::ReturnCode c) { return static_cast<std::int16_t>(c); }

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
        ssize_t n = getrandom(t.data() + got, t.size() - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return t;
}

Lobby::Lobby(const ServiceRules& rules, LobbyIndex& index, std::vector<RelayLink> relays, Outbox& out, LogSink log,
             TicketSource tickets)
    : rules_(rules),
      index_(index),
      relays_(std::move(relays)),
      roomsOnRelay_(relays_.size(), 0),
      out_(out),
      log_(std::move(log)),
      tickets_(std::move(tickets)) {}

void Lobby::log(LogLevel level, const std::string& line) {
    if (log_) log_(level, "lobby: " + line);
}

void Lobby::connected(ConnId conn, std::uint64_t nowMs) {
    now_ = nowMs;
    Session s;
    s.connectedAt = s.lastMessage = nowMs;
    sessions_[conn] = s;
    if (draining_) refuse(conn, wire::ReturnCode::ShuttingDown);
}

void Lobby::disconnected(ConnId conn) { sessions_.erase(conn); }

void Lobby::refuse(ConnId conn, wire::ReturnCode code, std::string message) {
    auto it = sessions_.find(conn);
    if (it == sessions_.end() || it->second.closing) return;
    it->second.closing = true;
    out_.send(conn, wire::Channel::Reliable,
              wire::Refused{code16(code), message.empty() ? wire::describe(code) : std::move(message)});
    out_.close(conn);
}

void Lobby::fail(ConnId conn, wire::RoomOp op, wire::ReturnCode code, std::string message) {
    out_.send(conn, wire::Channel::Reliable,
              wire::OpFailed{op, code16(code), message.empty() ? wire::describe(code) : std::move(message)});
}

void Lobby::received(ConnId conn, std::span<const std::uint8_t> packet, std::uint64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(conn);
    if (it == sessions_.end() || it->second.closing) return;
    Session& s = it->second;
    s.lastMessage = nowMs;
    bool framed = wire::forEachMessage(packet, [&](std::span<const std::uint8_t> m) {
        if (!s.closing) handle(conn, s, m);
    });
    if (!framed) {
        log(LogLevel::Warning, "connection " + std::to_string(conn) + ": broken message framing");
        if (++s.errors >= rules_.protocolErrorsBeforeClose) refuse(conn, wire::ReturnCode::ProtocolErrors);
    }
}

void Lobby::handle(ConnId conn, Session& s, std::span<const std::uint8_t> message) {
    if (message.size() > rules_.maxMessageBytes) return refuse(conn, wire::ReturnCode::MessageTooLarge);
    auto decoded = wire::decodeClientMessage(message);
    if (!decoded) {
        if (++s.errors == 1) log(LogLevel::Warning, "connection " + std::to_string(conn) + ": malformed message (" + decoded.error + ")");
        if (s.errors >= rules_.protocolErrorsBeforeClose || !s.introduced) refuse(conn, wire::ReturnCode::ProtocolErrors);
        return;
    }
    auto& m = *decoded.value;
    if (auto* h = std::get_if<wire::Hello>(&m)) return hello(conn, s, *h);
    if (!s.introduced) return refuse(conn, wire::ReturnCode::InvalidOperation, "Say hello first");
    auto opOf = [&]() {
        if (std::holds_alternative<wire::JoinRandom>(m)) return wire::RoomOp::JoinRandom;
        if (std::holds_alternative<wire::CreateRoom>(m)) return wire::RoomOp::Create;
        if (std::holds_alternative<wire::JoinOrCreate>(m)) return wire::RoomOp::JoinOrCreate;
        return wire::RoomOp::Join;
    };
    if (s.handedOver) return fail(conn, opOf(), wire::ReturnCode::InvalidOperation, "Already on the way to a room");
    if (draining_) return fail(conn, opOf(), wire::ReturnCode::ShuttingDown);

    if (auto* jr = std::get_if<wire::JoinRandom>(&m)) return joinRandom(conn, s, *jr);
    if (auto* cr = std::get_if<wire::CreateRoom>(&m))
        return create(conn, s, wire::RoomOp::Create, cr->name, cr->lobby, cr->options);
    const std::string partition = s.identity.partition();
    if (auto* j = std::get_if<wire::JoinRoom>(&m)) {
        IndexedRoom* room = index_.byName(partition, j->name);
        if (!room) return fail(conn, wire::RoomOp::Join, wire::ReturnCode::RoomNotFound);
        return join(conn, s, wire::RoomOp::Join, *room);
    }
    if (auto* jc = std::get_if<wire::JoinOrCreate>(&m)) {
        if (IndexedRoom* room = index_.byName(partition, jc->name)) return join(conn, s, wire::RoomOp::JoinOrCreate, *room);
        return create(conn, s, wire::RoomOp::JoinOrCreate, jc->name, jc->lobby, jc->options);
    }
    fail(conn, wire::RoomOp::Join, wire::ReturnCode::InvalidOperation, "Not a lobby operation");
}

void Lobby::hello(ConnId conn, Session& s, const wire::Hello& m) {
    if (s.introduced) return refuse(conn, wire::ReturnCode::InvalidOperation, "Hello twice");
    if (m.protocol != wire::kProtocolVersion)
        return refuse(conn, wire::ReturnCode::ProtocolMismatch,
                      "Protocol version " + std::to_string(m.protocol) + " not supported; this service speaks " +
                          std::to_string(wire::kProtocolVersion));
    if (std::find(rules_.appIds.begin(), rules_.appIds.end(), m.appId) == rules_.appIds.end()) {
        log(LogLevel::Warning, "connection " + std::to_string(conn) + " refused: unknown application id \"" +
                                   printable(m.appId) + "\"");
        return refuse(conn, wire::ReturnCode::UnknownApp, "Unknown application id \"" + m.appId + "\"");
    }
    if (m.gameVersion.empty()) return refuse(conn, wire::ReturnCode::InvalidVersion, "No game version given");
    s.introduced = true;
    s.identity = {m.appId, m.gameVersion};
    out_.send(conn, wire::Channel::Reliable, wire::Welcome{});
}

void Lobby::joinRandom(ConnId conn, Session& s, const wire::JoinRandom& m) {
    auto parsed = LobbyFilter::parse(m.filter);
    if (auto* err = std::get_if<LobbyFilter::Error>(&parsed))
        return fail(conn, wire::RoomOp::JoinRandom, wire::ReturnCode::InvalidFilter, "Invalid filter " + err->text());
    const auto& filter = std::get<LobbyFilter>(parsed);
    IndexedRoom* room = index_.bestMatch(s.identity.partition(), m.lobby, filter, m.expectedMaxPlayers);
    if (!room) return fail(conn, wire::RoomOp::JoinRandom, wire::ReturnCode::NoMatchFound);
    join(conn, s, wire::RoomOp::JoinRandom, *room);
}

void Lobby::join(ConnId conn, Session& s, wire::RoomOp op, IndexedRoom& room) {
    if (!room.open) return fail(conn, op, wire::ReturnCode::RoomClosed);
    if (!room.hasRoom()) return fail(conn, op, wire::ReturnCode::RoomFull);
    Seat seat{tickets_(), s.identity, op, false};
    ++room.seatsIssued;
    wire::Ticket ticket = seat.ticket;
    relays_[room.relay].post(ReserveSeat{room.id, std::move(seat)});
    goToRoom(conn, s, op, room, ticket);
}

std::string Lobby::freshName(const std::string& partition) {
    static constexpr char kHex[] = "0123456789abcdef";
    while (true) {
        wire::Ticket bits = tickets_();
        std::string name;
        for (int i = 0; i < 6; ++i) {
            name.push_back(kHex[bits[i] >> 4]);
            name.push_back(kHex[bits[i] & 15]);
        }
        if (!index_.byName(partition, name)) return name;
    }
}

void Lobby::create(ConnId conn, Session& s, wire::RoomOp op, std::string name, const std::string& lobby,
                   wire::RoomOptions options) {
    const std::string partition = s.identity.partition();
    if (!name.empty() && index_.byName(partition, name)) return fail(conn, op, wire::ReturnCode::RoomNameTaken);
    if (options.maxPlayers == 0) options.maxPlayers = static_cast<std::uint8_t>(rules_.maxPlayersPerRoom);
    if (options.maxPlayers > rules_.maxPlayersPerRoom)
        return fail(conn, op, wire::ReturnCode::InvalidOperation,
                    "At most " + std::to_string(rules_.maxPlayersPerRoom) + " players per room");
    std::size_t relay = relays_.size();
    for (std::size_t i = 0; i < relays_.size(); ++i)
        if (roomsOnRelay_[i] < rules_.maxRoomsPerRelay && (relay == relays_.size() || roomsOnRelay_[i] < roomsOnRelay_[relay]))
            relay = i;
    if (relay == relays_.size())
        return fail(conn, op, wire::ReturnCode::ServerFull,
                    "The room service is full (" + std::to_string(index_.size()) + " rooms); try again later");
    if (name.empty()) name = freshName(partition);

    IndexedRoom entry;
    entry.id = nextRoom_++;
    entry.partition = partition;
    entry.lobby = lobby;
    entry.name = name;
    entry.maxPlayers = options.maxPlayers;
    entry.open = options.open;
    entry.visible = options.visible;
    entry.lobbyProperties = visibleOf(options);
    entry.relay = relay;
    entry.seatsIssued = 1;
    IndexedRoom& room = index_.add(std::move(entry));
    ++roomsOnRelay_[relay];

    Seat seat{tickets_(), s.identity, op, true};
    wire::Ticket ticket = seat.ticket;
    relays_[relay].post(OpenRoom{room.id, name, lobby, std::move(options), std::move(seat)});
    goToRoom(conn, s, op, room, ticket);
}

void Lobby::goToRoom(ConnId conn, Session& s, wire::RoomOp op, const IndexedRoom& room, const wire::Ticket& ticket) {
    s.handedOver = true;
    const RelayLink& link = relays_[room.relay];
    out_.send(conn, wire::Channel::Reliable, wire::GoToRoom{op, room.name, link.host, link.port, ticket});
}

void Lobby::notice(LobbyNotice&& n) {
    if (auto* status = std::get_if<RoomStatus>(&n)) {
        IndexedRoom* room = index_.byId(status->id);
        if (!room) return;
        room->members = status->members;
        room->pendingSeats = status->pendingSeats;
        room->seatsSeen = status->seatsReceived;
        room->open = status->open;
        room->visible = status->visible;
        room->lobbyProperties = std::move(status->lobbyProperties);
        return;
    }
    const RoomId id = std::get<RoomRemoved>(n).id;
    if (IndexedRoom* room = index_.byId(id)) {
        --roomsOnRelay_[room->relay];
        index_.remove(id);
    }
}

void Lobby::tick(std::uint64_t nowMs) {
    now_ = nowMs;
    if (nowMs < nextScan_) return;
    nextScan_ = nowMs + 250;
    for (auto& [conn, s] : sessions_) {
        if (s.closing) continue;
        if (!s.introduced && nowMs - s.connectedAt > rules_.helloSeconds * 1000ull) {
            refuse(conn, wire::ReturnCode::InvalidOperation, "No hello in time");
        } else if (s.handedOver && nowMs - s.lastMessage > rules_.ticketSeconds * 1000ull) {
            s.closing = true;
            out_.close(conn);
        } else if (nowMs - s.lastMessage > rules_.lobbyIdleSeconds * 1000ull) {
            refuse(conn, wire::ReturnCode::IdleTimeout);
        }
    }
}

void Lobby::startDraining() {
    draining_ = true;
    for (auto& [conn, s] : sessions_) refuse(conn, wire::ReturnCode::ShuttingDown);
}

}  // namespace tiltaro::rooms
