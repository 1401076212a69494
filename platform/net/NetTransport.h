// How the network client reaches the room service: one connection at a time, with a reliable
// ordered channel and an unsequenced one. Events are picked up by poll(); only events of the
// current connection are reported.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/wire/Messages.h"

namespace tiltaro {

struct TransportEvent {
    enum class Kind { Connected, Received, Lost };
    // Untrusted: the service could not prove the key pinned in the settings (or none is pinned).
    enum class Loss { CannotConnect, Timeout, ClosedByPeer, Untrusted };
    Kind kind = Kind::Received;
    wire::Channel channel = wire::Channel::Reliable;
    std::vector<std::uint8_t> data;
    Loss loss = Loss::ClosedByPeer;

    static TransportEvent connected() {
        return {Kind::Connected, wire::Channel::Reliable, {}, Loss::ClosedByPeer};
    }
    static TransportEvent lost(Loss loss) {
        return {Kind::Lost, wire::Channel::Reliable, {}, loss};
    }
    static TransportEvent received(wire::Channel channel, std::vector<std::uint8_t> data) {
        return {Kind::Received, channel, std::move(data), Loss::ClosedByPeer};
    }
};

class INetTransport {
public:
    virtual ~INetTransport() = default;
    // Opens a connection to host:port; the current one is closed once what was sent on it has gone.
    virtual void connect(const std::string& host, std::uint16_t port) = 0;
    virtual void send(wire::Channel channel, std::span<const std::uint8_t> packet) = 0;
    // Puts everything sent so far on the wire now.
    virtual void flush() = 0;
    // Closes the current connection after what was sent on it; no event follows.
    virtual void close() = 0;
    virtual void poll(std::vector<TransportEvent>& events) = 0;
};

// Where the client finds the service and which application it is.
struct NetSettings {
    std::string address = "127.0.0.1:5056";  // host:port of the lobby
    std::string appId = "tiltaro-local";
    // A connection that acknowledges nothing for this long is dead; also how long a connect may
    // take.
    int timeoutMillis = 8000;
    // The service's public key (base64 of 32 bytes), as its operator published it; the client
    // talks only to a service that proves it holds the matching secret.
    std::string serviceKey = {};
};

}  // namespace tiltaro
