/*
 * Runs one ENet host: opens its socket, passes outgoing bundles to ENet, and supplies clocks and
 * counters for the threads' statistics. open() must succeed before anything is queued; once
 * secure() has been called, queue() seals each bundle through the links. queue() drains an Outbox
 * into ENet's own queues, and send() adds the flush that puts them on the wire. Connection ids are
 * indexes into ENet's peer array, so a later connection in the same slot gets the same id.
 */
#include "EnetHost.h"

#include <mutex>
#include <vector>

#include <time.h>

#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {

// Disconnect data of a connection the service closes on purpose (clients tell it from a timeout).
constexpr enet_uint32 kClosedByService = 1;

bool initializeEnet() {
    static std::once_flag once;
    static bool ok = false;
    // The first outcome is kept: later callers, from whatever thread, get the same answer, and a
    // failed start is not retried.
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

std::uint64_t monotonicMillis() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast comes first so the product is 64-bit. 12 s and 345678901 ns give 12345, the
    // fraction cut off.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

std::uint64_t monotonicMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
}

// Counts only the calling thread's CPU time, so it must run on the thread being measured.
std::uint64_t threadCpuNanos() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

EnetHost::~EnetHost() {
    if (host_) enet_host_destroy(host_);
}

bool EnetHost::open(const HostOptions& o, std::string& error) {
    ENetAddress address;
    // A numeric address is tried first, which spares it a name lookup; other text goes to the
    // resolver.
    if (enet_address_set_host_ip(&address, o.address.c_str()) != 0 &&
        enet_address_set_host(&address, o.address.c_str()) != 0) {
        error = "cannot resolve listen address " + o.address;
        return false;
    }
    address.port = static_cast<enet_uint16>(o.port);
    // Two channels, matching the 0 and 1 that queue() sends on; the zeros leave bandwidth
    // unlimited.
    host_ = enet_host_create(&address, static_cast<std::size_t>(o.peers), 2, 0, 0);
    if (!host_) {
        error = "cannot listen on " + o.address + ":" + std::to_string(o.port);
        return false;
    }
    // A relay takes its datagrams once per tick; the default 256 KiB overflows at a few hundred
    // rooms.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, o.socketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, o.socketBufferBytes);
    host_->duplicatePeers = static_cast<std::size_t>(o.connectionsPerAddress);
    host_->maximumPacketSize = static_cast<std::size_t>(o.maxPacketBytes);
    // What one connection may hold in reassembly and delivery at once.
    host_->maximumWaitingData = static_cast<std::size_t>(o.maxPacketBytes) * 8;
    // With port 0 the system picks one, so the real port is read back from the socket.
    ENetAddress bound;
    if (enet_socket_get_address(host_->socket, &bound) != 0) {
        error = "cannot read the bound port";
        return false;
    }
    port_ = bound.port;
    timeoutMillis_ = o.peerTimeoutMillis;
    return true;
}

void EnetHost::accept(ENetPeer* peer) const {
    // Zero keeps ENet's default retry limit; the minimum and maximum timeouts are set equal.
    enet_peer_timeout(peer, 0, static_cast<enet_uint32>(timeoutMillis_),
                      static_cast<enet_uint32>(timeoutMillis_));
}

void EnetHost::send(Outbox& out) {
    queue(out);
    enet_host_flush(host_);
}

void EnetHost::queue(Outbox& out) {
    auto put = [&](ENetPeer* peer, ConnId id, wire::Channel channel,
                   std::span<const std::uint8_t> bundle) {
        if (bundle.empty()) return;
        if (links_) {
            bundle = links_->seal(id, channel, bundle);
            if (bundle.empty()) return;  // no session: nothing may leave in clear
        }
        const bool reliable = channel == wire::Channel::Reliable;
        ENetPacket* p =
            enet_packet_create(bundle.data(), bundle.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
        // ENet takes over the packet only when the send succeeds; after a failure it must be freed
        // here.
        if (enet_peer_send(peer, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    };
    out.drain([&](ConnId id, std::span<const std::uint8_t> reliable,
                  std::span<const std::uint8_t> streams, bool close) {
        if (id >= host_->peerCount) return;
        ENetPeer* peer = &host_->peers[id];
        // Output for a connection that has closed or is closing is discarded.
        if (peer->state != ENET_PEER_STATE_CONNECTED) return;
        put(peer, id, wire::Channel::Reliable, reliable);
        put(peer, id, wire::Channel::Streams, streams);
        // The "later" form lets the packets queued above leave first, so a client can read its
        // last message before the close.
        if (close) enet_peer_disconnect_later(peer, kClosedByService);
    });
}

// A client of another protocol (or an old game) learns why, in words it can read; nothing of any
// session is in it.
void EnetHost::refuseInClear(ENetPeer* peer) {
    std::vector<std::uint8_t> bundle;
    const std::size_t start = wire::beginMessage(bundle);
    wire::encode(wire::ServerMessage(wire::Refused{
                     static_cast<std::int16_t>(wire::ReturnCode::ProtocolMismatch),
                     "This room service takes encrypted connections only; update the game"}),
                 bundle);
    wire::endMessage(bundle, start);
    // Goes straight to ENet: queue() would drop it, having no session to seal it with.
    ENetPacket* p = enet_packet_create(bundle.data(), bundle.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
    enet_peer_disconnect_later(peer, kClosedByService);
}

void EnetHost::count(ThreadStats& stats) {
    stats.datagramsIn += host_->totalReceivedPackets;
    stats.datagramsOut += host_->totalSentPackets;
    host_->totalReceivedPackets = 0;
    host_->totalSentPackets = 0;
}

std::size_t EnetHost::connectedPeers() const { return host_ ? host_->connectedPeers : 0; }

}  // namespace tiltaro::rooms
