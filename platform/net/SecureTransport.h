// The encrypted connection to the room service over any transport: each connection begins with a
// handshake against the service key pinned in the game's settings, and every packet after it is
// sealed and authenticated. The connection's first reliable packet rides in the client hello, so
// the handshake costs no extra round trip; what is sent before the service has answered waits.
// A service that cannot prove the pinned key is dropped as untrusted, and a packet that does not
// open (forged, replayed, or from someone else) is dropped unread.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/net/NetTransport.h"
#include "protocol/wire/SecureSession.h"

namespace tiltaro {

class SecureTransport final : public INetTransport {
public:
    // With no key every connection fails as untrusted.
    SecureTransport(std::unique_ptr<INetTransport> inner,
                    std::optional<wire::secure::Key> serviceKey);
    ~SecureTransport() override;

    void connect(const std::string& host, std::uint16_t port) override;
    void send(wire::Channel channel, std::span<const std::uint8_t> packet) override;
    void flush() override { inner_->flush(); }
    void close() override;
    void poll(std::vector<TransportEvent>& events) override;

    INetTransport& inner() { return *inner_; }
    // Packets that arrived and did not open, since the start.
    std::uint64_t rejected() const { return rejected_; }

private:
    void reset();
    void established();
    void untrusted(std::vector<TransportEvent>& events);

    std::unique_ptr<INetTransport> inner_;
    std::optional<wire::secure::Key> key_;
    std::unique_ptr<wire::secure::ClientHandshake> handshake_;
    std::optional<wire::secure::Channels> channels_;
    bool connected_ = false;
    bool helloSent_ = false;
    std::vector<std::pair<wire::Channel, std::vector<std::uint8_t>>> waiting_;
    std::vector<TransportEvent> pending_;
    std::vector<TransportEvent> inbound_;
    std::vector<std::uint8_t> frame_;
    std::uint64_t rejected_ = 0;
};

}  // namespace tiltaro
