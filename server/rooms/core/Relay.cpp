/*
 * Lets connections into rooms on a ticket, passes their messages on and tells the lobby how its
 * rooms fare. Commands put tickets in seats_; enter takes one out and admits the connection, parks
 * it until the room's creator arrives, or refuses it. From then on handle routes its messages to
 * the Room, and some of them to tickets_ when that is set. Changes the lobby must hear of mark the
 * room dirty, and tick turns the marks into RoomStatus notices, while a removal is told at once.
 * Replies only queue in the Outbox, so it must be drained before they leave.
 */
#include "Relay.h"

#include <algorithm>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {
namespace {

// The ticket's raw bytes as a key the maps can hash; they need not be printable, so the key is not
// for log lines.
std::string ticketKey(const wire::Ticket& t) { return std::string(t.begin(), t.end()); }

std::int16_t code16(wire::ReturnCode c) { return static_cast<std::int16_t>(c); }

}  // namespace

// Keeps a name from breaking up a log line: control characters become '?', while bytes from 0x80
// up pass, so UTF-8 survives. With max 4, "ab", a newline and "cdef" come out as "ab?c...". The
// cut counts bytes and may split a character.
std::string printable(std::string_view text, std::size_t max) {
    std::string out;
    for (char ch : text.substr(0, max))
        out.push_back(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch);
    if (text.size() > max) out += "...";
    return out;
}

Relay::Relay(std::size_t index, const ServiceRules& rules, Outbox& out, LogSink log, Notify notify,
             std::function<void()> catchUp)
    : index_(index),
      rules_(rules),
      out_(out),
      log_(std::move(log)),
      notify_(std::move(notify)),
      catchUp_(std::move(catchUp)) {}

Relay::~Relay() = default;

void Relay::log(LogLevel level, const std::string& line) {
    if (!log_) return;
    // Lines about misbehaving clients are limited so a flood cannot fill the log.
    if (level != LogLevel::Info) {
        // Ten lines a second are earned back, up to 20 saved: 250 ms after running dry there are
        // 2.5 tokens, enough for two lines. Info lines neither need nor use tokens.
        logTokens_ =
            std::min(20.0, logTokens_ + static_cast<double>(now_ - logTokensAt_) * 10.0 / 1000.0);
        logTokensAt_ = now_;
        if (logTokens_ < 1) {
            ++logsDropped_;
            return;
        }
        logTokens_ -= 1;
        // The count of dropped lines goes out ahead of the next line that gets through, and costs
        // no token of its own.
        if (logsDropped_) {
            log_(LogLevel::Warning, "relay " + std::to_string(index_) + ": " +
                                        std::to_string(logsDropped_) + " more warnings not shown");
            logsDropped_ = 0;
        }
    }
    log_(level, "relay " + std::to_string(index_) + ": " + line);
}

// Growing conns_ moves each Conn, so no Conn& may be held across this call. The other methods
// check the id against conns_.size() instead.
Relay::Conn& Relay::conn(ConnId id) {
    if (id >= conns_.size()) conns_.resize(id + 1);
    return conns_[id];
}

const Room* Relay::room(RoomId id) const {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : it->second.room.get();
}

void Relay::command(RelayCommand&& command, std::uint64_t nowMs) {
    now_ = nowMs;
    if (auto* open = std::get_if<OpenRoom>(&command)) {
        Entry e;
        e.room =
            std::make_unique<Room>(open->id, open->name, open->lobby, open->options, rules_, out_);
        // The creator's own ticket is the first pending seat; it keeps the still empty room from
        // being removed.
        e.pendingSeats = 1;
        e.seatsReceived = 1;
        e.creatorPending = true;
        e.openedAt = nowMs;
        e.partition = open->creator.identity.partition();
        // Set by hand, since markDirty would not find the room before it is in rooms_.
        e.dirty = true;
        dirtyRooms_.push_back(open->id);
        seats_[ticketKey(open->creator.ticket)] = {open->id, open->creator,
                                                   nowMs + rules_.ticketSeconds * 1000ull};
        log(LogLevel::Info, "room opened " + printable(open->name) + " in lobby \"" +
                                printable(open->lobby) + "\"");
        ++counters_.roomsOpened;
        rooms_.emplace(open->id, std::move(e));
        return;
    }
    if (auto* found = std::get_if<SeatFound>(&command)) return seatFound(std::move(*found), nowMs);
    if (auto* notFiled = std::get_if<TicketNotFiled>(&command)) {
        log(LogLevel::Warning, "a match ticket was not filed (" + notFiled->reason + ")");
        return tellNotCounted(notFiled->room);
    }
    if (auto* filed = std::get_if<TicketFiled>(&command))
        return tell(filed->room, wire::ReturnCode::MatchCounted);
    auto& reserve = std::get<ReserveSeat>(command);
    auto it = rooms_.find(reserve.id);
    // A ticket for a room that has gone is still kept, under room 0, so that its bearer hears
    // RoomNotFound and not TicketInvalid.
    PendingSeat seat{it == rooms_.end() ? 0 : reserve.id, reserve.seat,
                     nowMs + rules_.ticketSeconds * 1000ull};
    seats_[ticketKey(reserve.seat.ticket)] = seat;
    if (it == rooms_.end()) {
        notify_(RoomRemoved{reserve.id});
        return;
    }
    // pendingSeats falls again when a ticket is used or expires; seatsReceived only grows. Both go
    // to the lobby in RoomStatus.
    ++it->second.pendingSeats;
    ++it->second.seatsReceived;
    markDirty(reserve.id);
}

void Relay::connected(ConnId id, std::uint64_t nowMs) {
    now_ = nowMs;
    Conn& c = conn(id);
    // The id may have served an earlier connection, so nothing of that one's state, such as
    // closing or errors, may remain.
    c = Conn{};
    c.live = true;
    c.connectedAt = c.lastMessage = c.tokensAt = nowMs;
    c.tokens = rules_.messageBurst;
    ++clients_;
}

// A second call for the same connection does nothing, so clients_ is counted down once. No time is
// passed in, so what leaveRoom reports carries now_ from the last call that set it.
void Relay::disconnected(ConnId id) {
    if (id >= conns_.size() || !conns_[id].live) return;
    Conn& c = conns_[id];
    leaveRoom(id, c);
    // Without this, a late answer could be handed to a new connection that has been given the same
    // id.
    if (c.lookingUp) std::erase_if(lookingUp_, [&](const auto& w) { return w.second == id; });
    c.live = false;
    --clients_;
}

void Relay::silence(ConnId id, bool silent, std::uint64_t nowMs) {
    now_ = nowMs;
    if (id >= conns_.size() || !conns_[id].live || !conns_[id].entered) return;
    auto it = rooms_.find(conns_[id].room);
    if (it == rooms_.end()) return;
    it->second.room->setInterrupted(id, silent, nowMs);
    if (tickets_) tickets_->silence(it->first, id, silent, nowMs);
}

void Relay::tellNotCounted(RoomId id) { tell(id, wire::ReturnCode::MatchNotCounted); }

// Word on a match can come after its room has closed; then there is nobody left to tell.
void Relay::tell(RoomId id, wire::ReturnCode code) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    for (const auto& m : it->second.room->members())
        out_.send(m.conn, wire::Channel::Reliable,
                  wire::Notice{code16(code), wire::describe(code)});
}

void Relay::received(ConnId id, std::span<const std::uint8_t> packet, std::uint64_t nowMs) {
    now_ = nowMs;
    if (id >= conns_.size() || !conns_[id].live || conns_[id].closing) return;
    Conn& c = conns_[id];
    // Set before the packet is looked at, so even a malformed one puts off the idle timeout.
    c.lastMessage = nowMs;
    bool framed = wire::forEachMessage(packet, [&](std::span<const std::uint8_t> m) {
        // An earlier message of the same packet may have closed the connection, by LeaveRoom or by
        // one error too many; the rest is then dropped.
        if (!c.closing) handle(id, c, m, nowMs);
    });
    if (!framed && !c.closing) protocolError(id, c, "broken message framing");
}

// A bucket that fills with time: at 100 messages a second, 30 ms add 3 tokens, up to messageBurst.
// A message that finds less than one token is dropped, but the connection stays open.
bool Relay::takeToken(Conn& c, ConnId id, std::uint64_t nowMs) {
    c.tokens =
        std::min<double>(rules_.messageBurst, c.tokens + static_cast<double>(nowMs - c.tokensAt) *
                                                             rules_.messagesPerSecond / 1000.0);
    c.tokensAt = nowMs;
    if (c.tokens >= 1) {
        c.tokens -= 1;
        return true;
    }
    ++counters_.rateLimited;
    noticeOnce(id, c, wire::ReturnCode::RateLimited,
               "Too many messages: at most " + std::to_string(rules_.messagesPerSecond) +
                   " a second; some were dropped",
               nowMs);
    return false;
}

// A swallowed notice does not move lastNotice: after one at 5000 ms, the same code is held back at
// 5400 and goes out at 6000. Only the last code is remembered, so a different one goes out at
// once.
void Relay::noticeOnce(ConnId id, Conn& c, wire::ReturnCode code, const std::string& message,
                       std::uint64_t nowMs) {
    // The same refusal at most once a second, so a flood does not turn into a flood of notices.
    if (code == c.lastNoticeCode && nowMs - c.lastNotice < 1000) return;
    c.lastNotice = nowMs;
    c.lastNoticeCode = code;
    out_.send(id, wire::Channel::Reliable, wire::Notice{code16(code), message});
}

void Relay::handle(ConnId id, Conn& c, std::span<const std::uint8_t> message, std::uint64_t nowMs) {
    ++counters_.messagesIn;
    // Checked before any decoding; an oversized message costs no token and does not count as a
    // protocol error.
    if (message.size() > rules_.maxMessageBytes) {
        noticeOnce(id, c, wire::ReturnCode::MessageTooLarge,
                   "Message of " + std::to_string(message.size()) + " bytes dropped; at most " +
                       std::to_string(rules_.maxMessageBytes),
                   nowMs);
        return;
    }
    const auto type = static_cast<wire::MessageType>(message[0]);
    if (!c.entered) {
        // The connection has already sent its EnterRoom and awaits the outcome; whatever else it
        // sends meanwhile is dropped without counting as an error.
        if (c.waiting || c.lookingUp) return;
        if (type != wire::MessageType::EnterRoom)
            return protocolError(id, c, "message before entering a room");
        auto decoded = wire::decodeClientMessage(message);
        if (!decoded) return protocolError(id, c, decoded.error);
        return enter(id, c, std::get<wire::EnterRoom>(std::move(*decoded.value)));
    }
    auto roomIt = rooms_.find(c.room);
    if (roomIt == rooms_.end()) return;
    Room& room = *roomIt->second.room;
    const Room::Member* me = room.member(id);
    if (!me) return;

    std::string error;
    // Calls and streams pay their token before they are parsed, so beyond the limit they cost next
    // to nothing. The rarer messages below the switch are decoded first, so a malformed one counts
    // as an error, not against the rate.
    switch (type) {
        case wire::MessageType::Rpc: {
            if (!takeToken(c, id, nowMs)) return;
            auto call = wire::viewRpc(message, error);
            if (!call) return protocolError(id, c, error);
            // Only calls the room has relayed reach tickets_, so one it turned down cannot count
            // as a rematch or away call.
            if (!room.call(*me, *call, nowMs)) return;
            ++counters_.callsRelayed;
            if (tickets_) tickets_->called(c.room, id, call->method, nowMs);
            return;
        }
        case wire::MessageType::Stream: {
            if (!takeToken(c, id, nowMs)) return;
            auto stream = wire::viewStream(message, error);
            if (!stream) return protocolError(id, c, error);
            if (!room.stream(*me, *stream)) {
                ++counters_.notOwner;
                noticeOnce(id, c, wire::ReturnCode::NotOwner,
                           "Stream for object " + std::to_string(stream->viewId) +
                               " dropped: not its owner",
                           nowMs);
            }
            return;
        }
        // Costs no token, so a client over its limit can still leave. With closing set, received
        // and tick pass the connection over until the transport reports it gone.
        case wire::MessageType::LeaveRoom:
            leaveRoom(id, c);
            c.closing = true;
            out_.close(id);
            return;
        default: break;
    }
    auto decoded = wire::decodeClientMessage(message);
    if (!decoded) return protocolError(id, c, decoded.error);
    if (!takeToken(c, id, nowMs)) return;
    auto& m = *decoded.value;
    if (auto* inst = std::get_if<wire::Instantiate>(&m)) {
        room.instantiate(*me, *inst);
    } else if (auto* own = std::get_if<wire::RequestOwnership>(&m)) {
        room.requestOwnership(*me, own->viewId);
    } else if (auto* set = std::get_if<wire::SetRoom>(&m)) {
        // A new report to the lobby is due only when setRoom returns true; player changes never
        // cause one.
        if (room.setRoom(*me, *set)) markDirty(c.room);
    } else if (auto* player = std::get_if<wire::SetPlayer>(&m)) {
        room.setPlayer(*me, *player);
    } else if (auto* result = std::get_if<wire::MatchResult>(&m)) {
        std::string why;
        if (tickets_ && !tickets_->reported(c.room, id, *result, nowMs, why))
            out_.send(id, wire::Channel::Reliable,
                      wire::Notice{code16(wire::ReturnCode::InvalidOperation),
                                   "Match result not taken: " + why});
    } else {
        // A second EnterRoom ends up here, for example; it is answered but not counted as a
        // protocol error.
        out_.send(id, wire::Channel::Reliable,
                  wire::Notice{code16(wire::ReturnCode::InvalidOperation),
                               "Operation not allowed inside a room"});
    }
}

// Looks for the ticket in three steps: among the seats known here, among the commands still
// queued, and last by a SeatLookup, whose answer comes back through seatFound.
void Relay::enter(ConnId id, Conn& c, wire::EnterRoom&& hello) {
    auto seatIt = seats_.find(ticketKey(hello.ticket));
    if (seatIt == seats_.end() && catchUp_) {
        catchUp_();
        // catchUp_ may have run command and so changed seats_, hence the fresh search.
        seatIt = seats_.find(ticketKey(hello.ticket));
    }
    if (seatIt == seats_.end()) {
        // One lookup per ticket at a time: a second connection that brings the same ticket
        // meanwhile is refused.
        if (lookUp_ && !lookingUp_.count(ticketKey(hello.ticket))) {
            c.lookingUp = true;
            lookingUp_[ticketKey(hello.ticket)] = id;
            const wire::Ticket ticket = hello.ticket;
            c.hello = std::move(hello);
            notify_(SeatLookup{index_, ticket});
            return;
        }
        return refuseTicket(id, c, wire::RoomOp::Join, wire::ReturnCode::TicketInvalid);
    }
    PendingSeat seat = std::move(seatIt->second);
    // A ticket works once. It is used up here even if the player is then refused, so pendingSeats
    // falls and the ticket goes into the next report either way.
    seats_.erase(seatIt);
    auto roomIt = rooms_.find(seat.room);
    if (roomIt == rooms_.end())
        return refuseTicket(id, c, seat.seat.op, wire::ReturnCode::RoomNotFound);
    Entry& e = roomIt->second;
    const RoomId roomId = seat.room;
    --e.pendingSeats;
    e.admitted.push_back(hello.ticket);
    markDirty(roomId);
    if (seat.seat.identity.partition() != e.partition) {
        log(LogLevel::Warning, "connection " + std::to_string(id) +
                                   ": a ticket of another application or game version; refused");
        refuseTicket(id, c, seat.seat.op, wire::ReturnCode::TicketInvalid);
        return removeIfDone(roomId);
    }
    c.room = roomId;
    c.seat = std::move(seat.seat);
    c.hello = std::move(hello);
    if (c.seat.creator) {
        // Cleared before admitWaiting, so that the creator is in first and later arrivals no
        // longer wait.
        e.creatorPending = false;
        admit(id, c, e, true);
        admitWaiting(e);
    } else if (e.creatorPending && e.room->empty()) {
        // The creator is on its way; whoever it is, it enters first and becomes the master.
        c.waiting = true;
        e.waiting.push_back(id);
    } else {
        admit(id, c, e, false);
    }
    // Comes last because it may erase the entry that e refers to; admit may have refused the only
    // player and left the room empty.
    removeIfDone(roomId);
}

void Relay::refuseTicket(ConnId id, Conn& c, wire::RoomOp op, wire::ReturnCode code) {
    out_.send(id, wire::Channel::Reliable, wire::OpFailed{op, code16(code), wire::describe(code)});
    c.closing = true;
    out_.close(id);
}

// A seat that was found is stored through command even when nobody waits for it any more, so a
// player who reconnects with the ticket before it expires can still use it.
void Relay::seatFound(SeatFound&& found, std::uint64_t nowMs) {
    auto waiter = lookingUp_.find(ticketKey(found.ticket));
    if (found.seat) {
        // Held like a seat this node's lobby reserved: whoever brings the ticket takes it.
        found.seat->seat.ticket = found.ticket;
        command(std::move(*found.seat), nowMs);
    }
    if (waiter == lookingUp_.end()) return;
    const ConnId id = waiter->second;
    lookingUp_.erase(waiter);
    if (id >= conns_.size() || !conns_[id].live || !conns_[id].lookingUp) return;
    Conn& c = conns_[id];
    c.lookingUp = false;
    if (!found.seat)
        return refuseTicket(id, c, wire::RoomOp::Join, wire::ReturnCode::TicketInvalid);
    enter(id, c, std::move(c.hello));
}

// The creator may enter a room that is not open, but not a full one. This never removes the room,
// as callers still hold e; they call removeIfDone afterwards.
void Relay::admit(ConnId id, Conn& c, Entry& e, bool created) {
    c.waiting = false;
    Room& room = *e.room;
    wire::ReturnCode refusal = wire::ReturnCode::Ok;
    if (!created && !room.options().open)
        refusal = wire::ReturnCode::RoomClosed;
    else if (room.isFull())
        refusal = wire::ReturnCode::RoomFull;
    if (refusal != wire::ReturnCode::Ok) {
        out_.send(id, wire::Channel::Reliable,
                  wire::OpFailed{c.seat.op, code16(refusal), wire::describe(refusal)});
        // The connection never became a member, so a later leaveRoom must find no room to leave.
        c.room = 0;
        c.closing = true;
        out_.close(id);
        return;
    }
    room.enter(id, c.seat, c.hello, created, rules_.streamRate);
    if (tickets_) tickets_->entered(room.id(), room.name(), id, c.hello.account, now_);
    c.entered = true;
    // Dropped only now, since the room and tickets_ both read it, the account proof included.
    c.hello = {};
    markDirty(room.id());
}

// Goes in order of arrival. In a room for two whose creator has just entered, the first waiting
// connection gets in and the second is told RoomFull.
void Relay::admitWaiting(Entry& e) {
    auto waiting = std::move(e.waiting);
    e.waiting.clear();
    for (ConnId w : waiting)
        if (w < conns_.size() && conns_[w].live && conns_[w].waiting) admit(w, conns_[w], e, false);
}

void Relay::leaveRoom(ConnId id, Conn& c) {
    if (!c.room) return;
    RoomId roomId = c.room;
    // Zeroed first, so a repeated call does nothing; close and the later disconnected both come
    // through here.
    c.room = 0;
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    // A waiting connection holds a room id but is no member yet, so it is only struck from the
    // list.
    if (c.waiting) std::erase(it->second.waiting, id);
    if (c.entered) {
        it->second.room->leave(id);
        if (tickets_) tickets_->left(roomId, id, now_);
    }
    c.entered = false;
    c.waiting = false;
    markDirty(roomId);
    removeIfDone(roomId);
}

// The flag keeps a room to one entry in dirtyRooms_, hence one report per tick however often it
// changes.
void Relay::markDirty(RoomId id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end() || it->second.dirty) return;
    it->second.dirty = true;
    dirtyRooms_.push_back(id);
}

// An empty room stays while a ticket for it is pending or a connection waits. After this call an
// Entry or Room reference may be dead. The id can remain in dirtyRooms_; tick skips it there.
void Relay::removeIfDone(RoomId id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    Entry& e = it->second;
    if (!e.room->empty() || e.pendingSeats > 0 || !e.waiting.empty()) return;
    log(LogLevel::Info, "room closed " + printable(e.room->name()) + " after " +
                            std::to_string((now_ - e.openedAt) / 1000) + " s, " +
                            std::to_string(e.room->playersEver()) + " players, " +
                            std::to_string(e.room->callsRelayed()) + " calls");
    ++counters_.roomsClosed;
    rooms_.erase(it);
    notify_(RoomRemoved{id});
}

// Leaves the room at once instead of when the transport reports the connection gone. That may
// remove the room, so handle returns straight after any protocolError and does not touch room or
// me again.
void Relay::close(ConnId id, Conn& c, wire::ReturnCode code, const std::string& message) {
    if (c.closing) return;
    leaveRoom(id, c);
    out_.send(id, wire::Channel::Reliable, wire::Refused{code16(code), message});
    c.closing = true;
    out_.close(id);
}

// Errors add up over the whole connection. With a limit of 5, the first is logged, the next three
// are only counted and the fifth closes the connection.
void Relay::protocolError(ConnId id, Conn& c, const std::string& reason) {
    ++counters_.malformed;
    if (++c.errors == 1)
        log(LogLevel::Warning,
            "connection " + std::to_string(id) + ": dropped a malformed message (" + reason + ")");
    if (c.errors >= rules_.protocolErrorsBeforeClose) {
        log(LogLevel::Warning, "connection " + std::to_string(id) + " closed after " +
                                   std::to_string(c.errors) + " malformed messages");
        close(id, c, wire::ReturnCode::ProtocolErrors,
              wire::describe(wire::ReturnCode::ProtocolErrors));
    }
}

void Relay::tick(std::uint64_t nowMs) {
    now_ = nowMs;
    if (nowMs >= nextScan_) {
        // The scan walks all seats and connections, so it runs at most every 250 ms; a timeout can
        // take effect that much late. The reports below go out on each tick.
        nextScan_ = nowMs + 250;
        if (tickets_) tickets_->tick(nowMs);
        for (auto it = seats_.begin(); it != seats_.end();) {
            if (it->second.expiresAt > nowMs) {
                ++it;
                continue;
            }
            RoomId roomId = it->second.room;
            bool creator = it->second.seat.creator;
            // Erasing yields the next iterator. Nothing in the rest of the loop may add to seats_,
            // since a rehash would invalidate it.
            it = seats_.erase(it);
            auto r = rooms_.find(roomId);
            if (r == rooms_.end()) continue;
            --r->second.pendingSeats;
            markDirty(roomId);
            // The creator did not come in time: those waiting for it are let in without it. If
            // there are none, the room can go.
            if (creator) {
                r->second.creatorPending = false;
                admitWaiting(r->second);
            }
            removeIfDone(roomId);
        }
        for (ConnId id = 0; id < conns_.size(); ++id) {
            Conn& c = conns_[id];
            if (!c.live || c.closing) continue;
            // A connection waiting for the creator is under neither limit; its wait ends when the
            // creator enters or the creator's ticket expires. One whose ticket is being looked up
            // is still under the hello limit.
            if (!c.entered && !c.waiting && nowMs - c.connectedAt > rules_.helloSeconds * 1000ull)
                close(id, c, wire::ReturnCode::TicketInvalid, "No room ticket presented in time");
            else if (c.entered && nowMs - c.lastMessage > rules_.roomIdleSeconds * 1000ull)
                close(id, c, wire::ReturnCode::IdleTimeout,
                      wire::describe(wire::ReturnCode::IdleTimeout));
        }
    }
    // Runs after the scan, so what the scan changed is reported in the same tick. Rooms removed
    // since they were marked are skipped.
    for (RoomId id : dirtyRooms_) {
        auto it = rooms_.find(id);
        if (it == rooms_.end() || !it->second.dirty) continue;
        Entry& e = it->second;
        e.dirty = false;
        notify_(RoomStatus{id, static_cast<int>(e.room->members().size()), e.pendingSeats,
                           e.seatsReceived, e.room->options().open, e.room->options().visible,
                           e.room->lobbyProperties(), std::move(e.admitted)});
        // A moved-from vector is only sure to be valid, not empty, and a ticket must not be
        // reported twice.
        e.admitted.clear();
    }
    dirtyRooms_.clear();
}

// Only queues the reason and the close; the Outbox must be drained once more for either to take
// effect.
void Relay::closeAll(wire::ReturnCode code) {
    for (ConnId id = 0; id < conns_.size(); ++id)
        if (conns_[id].live) close(id, conns_[id], code, wire::describe(code));
}

}  // namespace tiltaro::rooms
