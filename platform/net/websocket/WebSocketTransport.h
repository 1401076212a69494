// The browser's connection to tiltaro-rooms: a WebSocket (wss:// from a page served over https)
// carrying one wire packet per binary frame, behind a one-byte channel tag. The socket is the
// browser's, so events arrive between frames and wait for poll(); those of a connection that was
// replaced or closed are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetTransport.h"
#include "platform/net/Network.h"

namespace tiltaro {

class AppContext;

class WebSocketTransport final : public INetTransport {
public:
    // secure: wss:// rather than ws:// (a page served over https may open only the former).
    WebSocketTransport(bool secure, int timeoutMillis = NetSettings{}.timeoutMillis);
    ~WebSocketTransport() override;

    void connect(const std::string& host, std::uint16_t port) override;
    void send(wire::Channel channel, std::span<const std::uint8_t> packet) override;
    void flush() override {}
    void close() override;
    void poll(std::vector<TransportEvent>& events) override;

    struct Connection;

private:
    bool secure_;
    double timeoutMillis_;
    std::shared_ptr<Connection> current_;
};

// The networking interface over WebSocket, for the game in a browser: the encrypted transport of
// SecureTransport.h around a WebSocketTransport.
std::unique_ptr<INetwork> makeWebSocketNetwork(AppContext& app, NetSettings settings, bool secure);

}  // namespace tiltaro
