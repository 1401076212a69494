// A slow network on the virtual clock: what the in-process service sends a phone reaches it a
// settable time later, in order, as over a mobile network whose delay may grow in the middle of
// a match. Each phone of a test has its own delay, in the order the phones are made.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "OnlinePhones.h"
#include "platform/engine/AppContext.h"
#include "platform/net/NetClient.h"

namespace tiltaro::testing {

class DelayedLink final : public INetTransport {
public:
    // `latest` learns the furthest clock of the phones, for the service's own clock.
    DelayedLink(std::unique_ptr<INetTransport> inner, const AppContext& app,
                std::shared_ptr<double> delay, std::shared_ptr<double> latest)
        : inner_(std::move(inner)),
          app_(app),
          delay_(std::move(delay)),
          latest_(std::move(latest)) {}

    void connect(const std::string& host, std::uint16_t port) override {
        held_.clear();
        inner_->connect(host, port);
    }
    void send(wire::Channel channel, std::span<const std::uint8_t> packet) override {
        inner_->send(channel, packet);
    }
    void flush() override { inner_->flush(); }
    void close() override {
        held_.clear();
        inner_->close();
    }
    void poll(std::vector<TransportEvent>& events) override {
        std::vector<TransportEvent> fresh;
        inner_->poll(fresh);
        const double now = app_.time().unscaledTime;
        *latest_ = std::max(*latest_, now);
        for (auto& e : fresh) held_.push_back({now + *delay_, std::move(e)});
        // Whatever came first leaves first, even when the delay has shrunk since.
        while (!held_.empty() && held_.front().due <= now) {
            events.push_back(std::move(held_.front().event));
            held_.pop_front();
        }
    }

private:
    struct Held {
        double due;
        TransportEvent event;
    };
    std::unique_ptr<INetTransport> inner_;
    const AppContext& app_;
    std::shared_ptr<double> delay_;
    std::shared_ptr<double> latest_;
    std::deque<Held> held_;
};

// The in-process service behind a delayed link per phone; delays in seconds, changeable at any
// time.
struct DelayedNetwork {
    explicit DelayedNetwork(std::vector<double> seconds) {
        for (double s : seconds) delays.push_back(std::make_shared<double>(s));
        // The service's clock is the furthest of the phones' clocks, as with direct clients.
        service.setClock(
            [latest = latest] { return static_cast<std::uint64_t>(*latest * 1000.0); });
    }
    NetworkMaker maker() {
        return [this](AppContext& app) -> std::unique_ptr<INetwork> {
            signProofsWith(app, [this](const std::string& id) { return service.accountProof(id); });
            auto delay = delays.at(made++);
            NetSettings settings;
            settings.address = "loopback:1";
            return std::make_unique<NetClient>(
                app, settings,
                std::make_unique<DelayedLink>(service.createTransport(), app, delay, latest));
        };
    }
    void setDelay(size_t phone, double seconds) { *delays.at(phone) = seconds; }

    std::shared_ptr<double> latest = std::make_shared<double>(0.0);
    LoopbackRoomService service;
    std::vector<std::shared_ptr<double>> delays;
    size_t made = 0;
};

}  // namespace tiltaro::testing
