/*
 * Counts outgoing packets before handing them on, whatever the inner transport then does with
 * them, and incoming ones after the inner poll has delivered them, all into the statistics shared
 * with the report.
 */
#include "app/sim/TrafficCounter.h"

#include <type_traits>
#include <variant>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::app {

void TrafficCounter::send(wire::Channel channel, std::span<const std::uint8_t> packet) {
    ++stats_->sent.datagrams;
    stats_->sent.bytes += packet.size();
    wire::forEachMessage(packet, [&](std::span<const std::uint8_t> message) {
        ++stats_->sent.messages;
        auto decoded = wire::decodeClientMessage(message);
        // A message that cannot be decoded is already in the message count; it only adds no call
        // name.
        if (!decoded) return;
        std::visit(
            [&](const auto& m) {
                using M = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<M, wire::Rpc>) ++stats_->callsSent[m.method];
                if constexpr (std::is_same_v<M, wire::Stream>) ++stats_->callsSent["(stream)"];
            },
            *decoded.value);
    });
    inner_->send(channel, packet);
}

void TrafficCounter::poll(std::vector<TransportEvent>& events) {
    // The caller's list may already hold events, so only those appended by this poll are counted.
    const std::size_t before = events.size();
    inner_->poll(events);
    for (std::size_t i = before; i < events.size(); ++i) {
        if (events[i].kind != TransportEvent::Kind::Received) continue;
        ++stats_->received.datagrams;
        stats_->received.bytes += events[i].data.size();
        wire::forEachMessage(events[i].data,
                             [&](std::span<const std::uint8_t>) { ++stats_->received.messages; });
    }
}

}  // namespace tiltaro::app
