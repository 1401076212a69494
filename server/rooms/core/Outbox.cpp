/*
 * Frames each outgoing message into its connection's reliable or stream buffer and lists the
 * connection once for the next drain.
 */
#include "Outbox.h"

#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {

// The reference holds only until the next call, since growing slots_ moves the slots.
Outbox::Slot& Outbox::slot(ConnId conn) {
    if (conn >= slots_.size()) slots_.resize(conn + 1);
    Slot& s = slots_[conn];
    if (!s.dirty) {
        s.dirty = true;
        dirty_.push_back(conn);
    }
    return s;
}

void Outbox::send(ConnId conn, wire::Channel channel, const wire::ServerMessage& message) {
    Slot& s = slot(conn);
    auto& b = channel == wire::Channel::Reliable ? s.reliable : s.streams;
    ++messages_;
    std::size_t start = wire::beginMessage(b);
    wire::encode(message, b);
    wire::endMessage(b, start);
}

void Outbox::sendEncoded(ConnId conn, wire::Channel channel,
                         std::span<const std::uint8_t> message) {
    Slot& s = slot(conn);
    auto& b = channel == wire::Channel::Reliable ? s.reliable : s.streams;
    ++messages_;
    std::size_t start = wire::beginMessage(b);
    b.insert(b.end(), message.begin(), message.end());
    wire::endMessage(b, start);
}

void Outbox::close(ConnId conn) { slot(conn).close = true; }

// Leaves dirty set, because the connection is still listed in dirty_: clearing the flag here would
// let slot() list it twice before the drain.
void Outbox::discard(ConnId conn) {
    if (conn >= slots_.size()) return;
    Slot& s = slots_[conn];
    s.reliable.clear();
    s.streams.clear();
    s.close = false;
}

}  // namespace tiltaro::rooms
