// The service's end of the encrypted framing, for every connection of one thread: the handshake
// against the service's own key pair when a connection's first packet arrives, then opening what
// arrives and sealing what leaves. Any transport (ENet, WebSocket) hands it the packets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Outbox.h"
#include "protocol/wire/Messages.h"
#include "protocol/wire/SecureSession.h"

namespace tiltaro::rooms {

class SecureLinks {
public:
    explicit SecureLinks(const wire::secure::KeyPair& key) : key_(key) {}

    void opened(ConnId conn);
    void closed(ConnId conn);

    struct Arrival {
        enum class Kind {
            Packet,     // `packet` on `channel` is for the lobby or relay
            Handshake,  // a hello was answered (`reply`); `packet` is what it carried
            Dropped,    // did not open: forged, replayed, or a stale frame
            Refused,    // the first packet is no hello for this key: close the connection
        } kind = Kind::Dropped;
        wire::Channel channel = wire::Channel::Reliable;
        std::span<const std::uint8_t> packet;
        std::span<const std::uint8_t> reply;  // the service hello, to send first
    };
    // Valid until the next call.
    Arrival open(ConnId conn, std::span<const std::uint8_t> frame);
    // The frame that carries `packet` to the connection; empty when it has no session.
    std::span<const std::uint8_t> seal(ConnId conn, wire::Channel channel,
                                       std::span<const std::uint8_t> packet);
    bool established(ConnId conn) const { return conn < links_.size() && links_[conn].has_value(); }

private:
    const wire::secure::KeyPair& key_;
    std::vector<std::optional<wire::secure::Channels>> links_;
    std::vector<bool> refused_;  // its first packet was no hello: nothing more is read
    std::vector<std::uint8_t> in_, out_, reply_;
};

}  // namespace tiltaro::rooms
