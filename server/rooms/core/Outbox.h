// What the lobby or a relay has to send, per connection: one bundle per channel, filled during a
// tick and handed to the transport at its end, so that each recipient gets one datagram per
// channel and tick however many messages it holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/Messages.h"

namespace tiltaro::rooms {

using ConnId = std::uint32_t;

class Outbox {
public:
    void send(ConnId conn, wire::Channel channel, const wire::ServerMessage& message);
    // Appends one message that is already encoded.
    void sendEncoded(ConnId conn, wire::Channel channel, std::span<const std::uint8_t> message);
    // Closes the connection once what is queued for it has gone out.
    void close(ConnId conn);
    // Forgets everything queued for a connection that has gone.
    void discard(ConnId conn);

    // f(conn, reliable bytes, stream bytes, close) for each connection with something queued.
    template <class F>
    void drain(F&& f) {
        for (ConnId c : dirty_) {
            Slot& s = slots_[c];
            f(c, std::span<const std::uint8_t>(s.reliable),
              std::span<const std::uint8_t>(s.streams), s.close);
            s.reliable.clear();
            s.streams.clear();
            s.close = false;
            s.dirty = false;
        }
        dirty_.clear();
    }
    bool empty() const { return dirty_.empty(); }
    // Messages queued since the start, for the stats.
    std::uint64_t messages() const { return messages_; }

private:
    struct Slot {
        std::vector<std::uint8_t> reliable, streams;
        bool close = false;
        bool dirty = false;
    };
    Slot& slot(ConnId conn);

    std::vector<Slot> slots_;
    std::vector<ConnId> dirty_;
    std::uint64_t messages_ = 0;
};

}  // namespace tiltaro::rooms
