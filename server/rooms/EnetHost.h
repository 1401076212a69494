// The service's side of ENet: one host (socket) per thread, its connections numbered by peer
// slot, and the hand-over of a tick's bundles to ENet (reliable bundles on channel 0,
// stream bundles unsequenced on channel 1).
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <enet/enet.h>

#include "SecureLinks.h"
#include "core/Outbox.h"

namespace tiltaro::rooms {

struct HostOptions {
    std::string address;
    int port = 0;
    int peers = 4095;
    int connectionsPerAddress = 4095;
    int maxPacketBytes = 32 * 1024;
    int peerTimeoutMillis = 5000;
    int socketBufferBytes = 4 * 1024 * 1024;
};

// Counters a thread publishes for the stats line.
struct ThreadStats {
    std::atomic<std::uint64_t> rooms{0}, clients{0};
    std::atomic<std::uint64_t> messagesIn{0}, messagesOut{0}, datagramsIn{0}, datagramsOut{0};
    std::atomic<std::uint64_t> cpuNanos{0};
    std::atomic<std::uint64_t> longestTickMicros{0};  // since the stats line last read it
};

class EnetHost {
public:
    EnetHost() = default;
    ~EnetHost();
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;

    // Binds the socket; false and a reason when it cannot.
    bool open(const HostOptions& options, std::string& error);
    std::uint16_t port() const { return port_; }
    ENetHost* host() const { return host_; }
    int socket() const { return static_cast<int>(host_->socket); }

    ConnId idOf(const ENetPeer* peer) const { return static_cast<ConnId>(peer - host_->peers); }
    // Sets the dead-peer timeout of a new connection.
    void accept(ENetPeer* peer) const;
    // From now on what leaves is sealed and what arrives is opened here.
    void secure(SecureLinks& links) { links_ = &links; }
    // A packet that arrived: f(id, channel, packet) with what it carries, if anything; a
    // connection whose first packet is no hello for this service is told in clear and closed.
    template <class F>
    void open(ENetPeer* peer, std::span<const std::uint8_t> data, F&& f);
    // Hands every bundle queued in the outbox to ENet and closes what it asks to close.
    void queue(Outbox& out);
    // queue(), then everything goes on the wire.
    void send(Outbox& out);
    // Connections that have sent nothing (not even an acknowledgement) for the peer timeout:
    // f(id) for each, then the peer is dropped without a word. ENet's own detection backs off
    // exponentially and can take twice as long.
    template <class F>
    void dropSilent(F&& f) {
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            if (p->state != ENET_PEER_STATE_CONNECTED) continue;
            const enet_uint32 silent =
                host_->serviceTime - p->lastReceiveTime;  // wraps like ENet's clock
            if (silent <= static_cast<enet_uint32>(timeoutMillis_) || silent > 86400000u) continue;
            f(static_cast<ConnId>(i));
            enet_peer_reset(p);
        }
    }
    // Connections silent for longer than `afterMillis`, and those heard again since: f(id, silent)
    // once at each change.
    template <class F>
    void watchSilence(enet_uint32 afterMillis, F&& f) {
        if (silent_.size() < host_->peerCount) silent_.resize(host_->peerCount, false);
        for (std::size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer* p = &host_->peers[i];
            bool now = false;
            if (p->state == ENET_PEER_STATE_CONNECTED) {
                const enet_uint32 silent = host_->serviceTime - p->lastReceiveTime;
                now = silent > afterMillis && silent <= 86400000u;
            }
            if (now == silent_[i]) continue;
            silent_[i] = now;
            if (p->state == ENET_PEER_STATE_CONNECTED) f(static_cast<ConnId>(i), now);
        }
    }
    // Adds the host's datagram counters to the stats and resets them.
    void count(ThreadStats& stats);
    std::size_t connectedPeers() const;

    // Packets that did not open (forged, replayed, stale) since the stats last read them.
    std::uint64_t takeRejected() { return std::exchange(rejected_, 0); }

private:
    void refuseInClear(ENetPeer* peer);

    ENetHost* host_ = nullptr;
    SecureLinks* links_ = nullptr;
    std::uint64_t rejected_ = 0;
    std::uint16_t port_ = 0;
    int timeoutMillis_ = 5000;
    std::vector<bool> silent_;
};

template <class F>
void EnetHost::open(ENetPeer* peer, std::span<const std::uint8_t> data, F&& f) {
    const ConnId id = idOf(peer);
    if (!links_) return f(id, wire::Channel::Reliable, data);
    const SecureLinks::Arrival a = links_->open(id, data);
    switch (a.kind) {
        case SecureLinks::Arrival::Kind::Handshake: {
            ENetPacket* p =
                enet_packet_create(a.reply.data(), a.reply.size(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
            if (!a.packet.empty()) f(id, wire::Channel::Reliable, a.packet);
            return;
        }
        case SecureLinks::Arrival::Kind::Packet: return f(id, a.channel, a.packet);
        case SecureLinks::Arrival::Kind::Dropped: ++rejected_; return;
        case SecureLinks::Arrival::Kind::Refused: ++rejected_; return refuseInClear(peer);
    }
}

// One enet_initialize for the process.
bool initializeEnet();
std::uint64_t monotonicMillis();
std::uint64_t monotonicMicros();
std::uint64_t threadCpuNanos();

}  // namespace tiltaro::rooms
