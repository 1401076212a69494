// One encrypted connection of a load generator over a raw ENet peer, as the game's transport makes
// it: the first reliable packet rides in the client hello, the rest waits for the service's
// answer, and everything after is sealed. Load generators keep thousands, so it is small.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <enet/enet.h>

#include "protocol/wire/SecureSession.h"

namespace tiltaro::bench {

class SealedPeer {
public:
    // A fresh connection to a service with this key.
    void begin(const wire::secure::Key& serviceKey) {
        handshake_ = std::make_unique<wire::secure::ClientHandshake>(serviceKey);
        channels_.reset();
        helloSent_ = false;
        waiting_.clear();
    }
    bool ready() const { return channels_.has_value(); }

    // Sends one packet; reliable on channel 0, else unsequenced on channel 1.
    void send(ENetPeer* peer, bool reliable, std::span<const std::uint8_t> packet) {
        if (!channels_) {
            if (!helloSent_ && reliable) {
                helloSent_ = true;
                put(peer, true, handshake_->hello(packet));
            } else {
                waiting_.emplace_back(reliable, std::vector<std::uint8_t>(packet.begin(), packet.end()));
            }
            return;
        }
        frame_.clear();
        channels_->seal(reliable ? 0 : 1, packet, frame_);
        put(peer, reliable, frame_);
    }

    // The packet an arrival carries, or nullopt (the service's hello, or one that does not open).
    // False in `trusted` when the service failed to prove its key.
    std::optional<std::span<const std::uint8_t>> open(ENetPeer* peer,
                                                      std::span<const std::uint8_t> data,
                                                      bool& trusted) {
        trusted = true;
        if (!channels_) {
            if (!data.empty() && data[0] == wire::secure::kData) return std::nullopt;
            channels_ = handshake_ ? handshake_->finish(data) : std::nullopt;
            if (!channels_) {
                trusted = false;
                return std::nullopt;
            }
            handshake_.reset();
            auto waiting = std::move(waiting_);
            for (auto& [reliable, packet] : waiting) send(peer, reliable, packet);
            return std::nullopt;
        }
        plain_.clear();
        std::uint8_t channel = 0;
        if (!channels_->open(data, channel, plain_)) return std::nullopt;
        return std::span<const std::uint8_t>(plain_);
    }

private:
    static void put(ENetPeer* peer, bool reliable, std::span<const std::uint8_t> frame) {
        ENetPacket* p = enet_packet_create(frame.data(), frame.size(),
                                           reliable ? ENET_PACKET_FLAG_RELIABLE
                                                    : ENET_PACKET_FLAG_UNSEQUENCED);
        if (enet_peer_send(peer, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    }

    std::unique_ptr<wire::secure::ClientHandshake> handshake_;
    std::optional<wire::secure::Channels> channels_;
    bool helloSent_ = false;
    std::vector<std::pair<bool, std::vector<std::uint8_t>>> waiting_;
    std::vector<std::uint8_t> frame_, plain_;
};

}  // namespace tiltaro::bench
