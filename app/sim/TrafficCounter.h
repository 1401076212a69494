// Counts what one client's connection carries, for the headless runner's reports: datagrams,
// messages (a datagram bundles several) and payload bytes each way, and the calls sent by name.
// It sits between the network client and its transport and changes nothing that passes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/net/NetTransport.h"

namespace tiltaro::app {

struct Traffic {
    std::uint64_t datagrams = 0;
    std::uint64_t messages = 0;
    std::uint64_t bytes = 0;
};

struct TrafficStats {
    Traffic sent, received;
    std::map<std::string, std::uint64_t> callsSent;  // by method; streams under "(stream)"
};

class TrafficCounter final : public INetTransport {
public:
    TrafficCounter(std::unique_ptr<INetTransport> inner, std::shared_ptr<TrafficStats> stats)
        : inner_(std::move(inner)), stats_(std::move(stats)) {}

    void connect(const std::string& host, std::uint16_t port) override {
        inner_->connect(host, port);
    }
    void send(wire::Channel channel, std::span<const std::uint8_t> packet) override;
    void flush() override { inner_->flush(); }
    void close() override { inner_->close(); }
    void poll(std::vector<TransportEvent>& events) override;

private:
    std::unique_ptr<INetTransport> inner_;
    std::shared_ptr<TrafficStats> stats_;
};

}  // namespace tiltaro::app
