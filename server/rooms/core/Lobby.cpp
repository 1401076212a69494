/*
 * Takes a client connection from its first message to a room's address, or closes it. Packets
 * enter through received(), are split into messages and decoded in handle(), which wants an
 * accepted hello before it turns a message into a RoomRequest. The request goes to the directory
 * with a callback, and answered() sends the place or the refusal. These steps share the Session,
 * whose flags allow one request at a time and one hand-over per connection. A session stays in the
 * map until disconnected(), even once it is marked as closing.
 */
#include "Lobby.h"

#include <algorithm>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {
namespace {

std::int16_t code16(wire::ReturnCode c) { return static_cast<std::int16_t>(c); }

}  // namespace

Lobby::Lobby(const ServiceRules& rules, RoomDirectory& directory, Outbox& out, LogSink log)
    : rules_(rules), directory_(directory), out_(out), log_(std::move(log)) {}

void Lobby::log(LogLevel level, const std::string& line) {
    if (log_) log_(level, "lobby: " + line);
}

// Nobody is refused here, even while draining; hello() does that. The serial grows with each
// connection, so an answer meant for an earlier holder of this id can be told apart.
void Lobby::connected(ConnId conn, std::uint64_t nowMs) {
    now_ = nowMs;
    Session s;
    s.serial = nextSerial_++;
    s.connectedAt = s.lastMessage = nowMs;
    sessions_[conn] = s;
}

void Lobby::disconnected(ConnId conn) { sessions_.erase(conn); }

// Ends the connection, with the reason sent before the close. Setting closing first makes a second
// refusal, or further messages from the same packet, do nothing. The entry is not erased here,
// since callers hold a reference to the session or are looping over the map.
void Lobby::refuse(ConnId conn, wire::ReturnCode code, std::string message) {
    auto it = sessions_.find(conn);
    if (it == sessions_.end() || it->second.closing) return;
    it->second.closing = true;
    out_.send(
        conn, wire::Channel::Reliable,
        wire::Refused{code16(code), message.empty() ? wire::describe(code) : std::move(message)});
    out_.close(conn);
}

// Answers one operation and leaves the connection open, so the client can try again; refuse() is
// the one that closes.
void Lobby::fail(ConnId conn, wire::RoomOp op, wire::ReturnCode code, std::string message) {
    out_.send(conn, wire::Channel::Reliable,
              wire::OpFailed{op, code16(code),
                             message.empty() ? wire::describe(code) : std::move(message)});
}

void Lobby::received(ConnId conn, std::span<const std::uint8_t> packet, std::uint64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(conn);
    if (it == sessions_.end() || it->second.closing) return;
    Session& s = it->second;
    s.lastMessage = nowMs;
    // A packet can hold several messages and any of them may get the session refused, so closing
    // is checked before each.
    bool framed = wire::forEachMessage(packet, [&](std::span<const std::uint8_t> m) {
        if (!s.closing) handle(conn, s, m);
    });
    if (!framed) {
        log(LogLevel::Warning, "connection " + std::to_string(conn) + ": broken message framing");
        // Broken framing and malformed messages share one count: with a limit of 3, two malformed
        // messages and one badly framed packet close the connection.
        if (++s.errors >= rules_.protocolErrorsBeforeClose)
            refuse(conn, wire::ReturnCode::ProtocolErrors);
    }
}

void Lobby::handle(ConnId conn, Session& s, std::span<const std::uint8_t> message) {
    if (message.size() > rules_.maxMessageBytes)
        return refuse(conn, wire::ReturnCode::MessageTooLarge);
    auto decoded = wire::decodeClientMessage(message);
    if (!decoded) {
        if (++s.errors == 1)
            log(LogLevel::Warning, "connection " + std::to_string(conn) + ": malformed message (" +
                                       decoded.error + ")");
        // Before the hello, a single malformed message is enough to close; afterwards the client
        // has until the limit.
        if (s.errors >= rules_.protocolErrorsBeforeClose || !s.introduced)
            refuse(conn, wire::ReturnCode::ProtocolErrors);
        return;
    }
    auto& m = *decoded.value;
    if (auto* h = std::get_if<wire::Hello>(&m)) return hello(conn, s, *h);
    if (!s.introduced) return refuse(conn, wire::ReturnCode::InvalidOperation, "Say hello first");

    RoomRequest r;
    r.identity = s.identity;
    if (auto* jr = std::get_if<wire::JoinRandom>(&m)) {
        r.op = wire::RoomOp::JoinRandom;
        r.lobby = jr->lobby;
        r.expectedMaxPlayers = jr->expectedMaxPlayers;
    } else if (auto* cr = std::get_if<wire::CreateRoom>(&m)) {
        r.op = wire::RoomOp::Create;
        r.name = cr->name;
        r.lobby = cr->lobby;
        r.options = cr->options;
    } else if (auto* j = std::get_if<wire::JoinRoom>(&m)) {
        r.op = wire::RoomOp::Join;
        r.name = j->name;
    } else if (auto* jc = std::get_if<wire::JoinOrCreate>(&m)) {
        r.op = wire::RoomOp::JoinOrCreate;
        r.name = jc->name;
        r.lobby = jc->lobby;
        r.options = jc->options;
    } else if (auto* jrc = std::get_if<wire::JoinRandomOrCreate>(&m)) {
        r.op = wire::RoomOp::JoinRandomOrCreate;
        r.lobby = jrc->lobby;
        r.expectedMaxPlayers = jrc->expectedMaxPlayers;
        r.options = jrc->options;
    } else {
        return fail(conn, wire::RoomOp::Join, wire::ReturnCode::InvalidOperation,
                    "Not a lobby operation");
    }
    // From here on a refusal answers only the operation and does not add to the error count. r.op
    // is set by now, so the answer can name what failed.
    if (s.handedOver)
        return fail(conn, r.op, wire::ReturnCode::InvalidOperation, "Already on the way to a room");
    if (s.asking)
        return fail(conn, r.op, wire::ReturnCode::InvalidOperation, "One room operation at a time");
    if (draining_) return fail(conn, r.op, wire::ReturnCode::ShuttingDown);
    // LocalDirectory dereferences r.filter for these two operations, so it must be filled here. An
    // empty text still yields a filter, one that matches every room.
    if (r.op == wire::RoomOp::JoinRandom || r.op == wire::RoomOp::JoinRandomOrCreate) {
        auto parsed = LobbyFilter::parse(r.op == wire::RoomOp::JoinRandom
                                             ? std::get<wire::JoinRandom>(m).filter
                                             : std::get<wire::JoinRandomOrCreate>(m).filter);
        if (auto* err = std::get_if<LobbyFilter::Error>(&parsed))
            return fail(conn, r.op, wire::ReturnCode::InvalidFilter,
                        "Invalid filter " + err->text());
        r.filter = std::move(std::get<LobbyFilter>(parsed));
    }
    if (r.op == wire::RoomOp::Create || r.op == wire::RoomOp::JoinOrCreate ||
        r.op == wire::RoomOp::JoinRandomOrCreate) {
        // A reference into the request, so the default reaches the directory too. With a limit of
        // 8, a wish for 0 becomes 8, 5 stays 5 and 9 is refused.
        auto& max = r.options.maxPlayers;
        if (max == 0) max = static_cast<std::uint8_t>(rules_.maxPlayersPerRoom);
        if (max > rules_.maxPlayersPerRoom)
            return fail(
                conn, r.op, wire::ReturnCode::InvalidOperation,
                "At most " + std::to_string(rules_.maxPlayersPerRoom) + " players per room");
    }
    ask(conn, s, std::move(r));
}

void Lobby::ask(ConnId conn, Session& s, RoomRequest&& request) {
    // Set before the call, because the directory may answer inside place(). Set afterwards, the
    // flag would stay on after answered() had cleared it, and block later requests.
    s.asking = true;
    const wire::RoomOp op = request.op;
    // The callback keeps the id and serial instead of the Session reference, since the session may
    // be gone by the time of the answer. op was copied out because the request is moved away.
    directory_.place(std::move(request), [this, conn, serial = s.serial, op](PlaceResult&& result) {
        answered(conn, serial, op, std::move(result));
    });
}

void Lobby::answered(ConnId conn, std::uint64_t serial, wire::RoomOp op, PlaceResult&& result) {
    // Say id 7 asked with serial 3, dropped, and now belongs to a connection with serial 9: the
    // answer for 3 does not fit and is dropped.
    auto it = sessions_.find(conn);
    // Gone meanwhile: a seat it got runs out with its ticket.
    if (it == sessions_.end() || it->second.serial != serial || it->second.closing) return;
    Session& s = it->second;
    s.asking = false;
    // A refusal leaves handedOver off, so the client may ask again. A place sets it, and handle()
    // then turns down further operations.
    if (auto* refusal = std::get_if<RoomRefusal>(&result))
        return fail(conn, op, refusal->code, std::move(refusal->message));
    auto& place = std::get<RoomPlace>(result);
    s.handedOver = true;
    out_.send(conn, wire::Channel::Reliable,
              wire::GoToRoom{op, place.roomName, place.host, place.port, place.ticket});
}

// Each failed check closes the connection, so introduced and identity are set only after the last
// one. Later requests copy this identity and cannot state another.
void Lobby::hello(ConnId conn, Session& s, const wire::Hello& m) {
    // Refused at its first word, which can be answered (a new connection has no session yet).
    if (draining_) return refuse(conn, wire::ReturnCode::ShuttingDown);
    if (s.introduced) return refuse(conn, wire::ReturnCode::InvalidOperation, "Hello twice");
    if (m.protocol != wire::kProtocolVersion)
        return refuse(conn, wire::ReturnCode::ProtocolMismatch,
                      "Protocol version " + std::to_string(m.protocol) +
                          " not supported; this service speaks " +
                          std::to_string(wire::kProtocolVersion));
    if (std::find(rules_.appIds.begin(), rules_.appIds.end(), m.appId) == rules_.appIds.end()) {
        log(LogLevel::Warning, "connection " + std::to_string(conn) +
                                   " refused: unknown application id \"" + printable(m.appId) +
                                   "\"");
        return refuse(conn, wire::ReturnCode::UnknownApp,
                      "Unknown application id \"" + m.appId + "\"");
    }
    if (m.gameVersion.empty())
        return refuse(conn, wire::ReturnCode::InvalidVersion, "No game version given");
    s.introduced = true;
    s.identity = {m.appId, m.gameVersion};
    out_.send(conn, wire::Channel::Reliable, wire::Welcome{});
}

// The directory gets every tick, but sessions are scanned at most once per 250 ms, so a limit may
// act that much late. The ages are unsigned differences: nowMs must not fall behind the stored
// times.
void Lobby::tick(std::uint64_t nowMs) {
    now_ = nowMs;
    directory_.tick(nowMs);
    if (nowMs < nextScan_) return;
    nextScan_ = nowMs + 250;
    for (auto& [conn, s] : sessions_) {
        if (s.closing) continue;
        if (!s.introduced && nowMs - s.connectedAt > rules_.helloSeconds * 1000ull) {
            refuse(conn, wire::ReturnCode::InvalidOperation, "No hello in time");
        } else if (s.handedOver && nowMs - s.lastMessage > rules_.ticketSeconds * 1000ull) {
            s.closing = true;
            out_.close(conn);
        } else if (!s.asking && nowMs - s.lastMessage > rules_.lobbyIdleSeconds * 1000ull) {
            refuse(conn, wire::ReturnCode::IdleTimeout);
        }
    }
}

void Lobby::startDraining() {
    draining_ = true;
    directory_.startDraining();
    // refuse() leaves the entries in place while the loop runs. Outbox::close() must not call
    // disconnected() before it returns, or the iterator here and in tick() would be lost.
    for (auto& [conn, s] : sessions_) refuse(conn, wire::ReturnCode::ShuttingDown);
}

}  // namespace tiltaro::rooms
