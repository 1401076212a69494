// The client's connection to a real tiltaro-rooms over ENet: one client host (socket), the
// current connection and the ones being closed, serviced from poll() on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetTransport.h"
#include "platform/net/Network.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace tiltaro {

class AppContext;

class EnetTransport final : public INetTransport {
public:
    explicit EnetTransport(int timeoutMillis = NetSettings{}.timeoutMillis);
    ~EnetTransport() override;

    void connect(const std::string& host, std::uint16_t port) override;
    void send(wire::Channel channel, std::span<const std::uint8_t> packet) override;
    void flush() override;
    void close() override;
    void poll(std::vector<TransportEvent>& events) override;

    // Forgets the connection without telling the service, as a phone that lost its signal.
    void abandon();

private:
    struct Retired {
        ENetPeer* peer;
        std::uint64_t resetAt;
    };
    void retireCurrent();

    std::uint32_t timeoutMillis_;
    ENetHost* host_ = nullptr;
    ENetPeer* current_ = nullptr;
    bool established_ = false;
    std::vector<Retired> retired_;
    std::vector<TransportEvent> pending_;
};

// The encrypted connection to the service of `settings` (its address and pinned key) over ENet.
std::unique_ptr<INetTransport> makeSecureEnetTransport(const NetSettings& settings);
// The networking interface over it, for the game.
std::unique_ptr<INetwork> makeEnetNetwork(AppContext& app, NetSettings settings);

}  // namespace tiltaro
