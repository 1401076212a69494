/*
 * Carries wire packets over ENet and turns what ENet reports into TransportEvents. connect() only
 * starts an attempt; poll() services the socket and marks the connection established, and send()
 * drops packets until then. Failures found outside poll() wait in pending_ for the next poll(). A
 * closed or replaced connection that was established moves to retired_, where later polls let its
 * disconnect finish or cut it off, so poll() must keep running after close().
 */
#include "platform/net/enet/EnetTransport.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <enet/enet.h>

#include "platform/net/NetClient.h"
#include "platform/net/SecureTransport.h"

namespace tiltaro {
namespace {

// The service closes with this as the disconnect data; anything else is a timeout.
constexpr enet_uint32 kClosedByService = 1;

// ENet's start-up is global to the process, so it runs once for all transports. A failure is
// remembered and not retried.
bool initialize() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

std::uint64_t nowMillis() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

EnetTransport::EnetTransport(int timeoutMillis)
    : timeoutMillis_(static_cast<std::uint32_t>(std::max(500, timeoutMillis))) {
    // Eight peer slots leave room for retired connections beside the current one; the two channels
    // match the ids send() uses. If this leaves host_ null, connect() reports CannotConnect and
    // send() has no connection to use.
    if (initialize()) host_ = enet_host_create(nullptr, 8, 2, 0, 0);
}

EnetTransport::~EnetTransport() {
    if (!host_) return;
    if (current_) enet_peer_disconnect_now(current_, 0);
    enet_host_flush(host_);
    // Destroying the host frees its peers too, so the entries of retired_ need no release of their
    // own.
    enet_host_destroy(host_);
}

void EnetTransport::retireCurrent() {
    if (!current_) return;
    if (established_) {
        // An established connection still sends its queued packets before it disconnects. An
        // attempt that was not established has nothing to deliver and is reset at once.
        enet_peer_disconnect_later(current_, 0);
        retired_.push_back({current_, nowMillis() + 3000});
    } else {
        enet_peer_reset(current_);
    }
    current_ = nullptr;
    established_ = false;
    pending_.clear();
}

void EnetTransport::connect(const std::string& host, std::uint16_t port) {
    retireCurrent();
    ENetAddress address;
    if (!host_ || (enet_address_set_host_ip(&address, host.c_str()) != 0 &&
                   enet_address_set_host(&address, host.c_str()) != 0)) {
        pending_.push_back(TransportEvent::lost(TransportEvent::Loss::CannotConnect));
        return;
    }
    address.port = port;
    // Null means that no peer slot was free. Otherwise the handshake has merely begun, and poll()
    // reports how it ended.
    current_ = enet_host_connect(host_, &address, 2, 0);
    if (!current_) {
        pending_.push_back(TransportEvent::lost(TransportEvent::Loss::CannotConnect));
        return;
    }
    enet_peer_timeout(current_, 0, timeoutMillis_, timeoutMillis_);
    enet_host_flush(host_);
}

void EnetTransport::send(wire::Channel channel, std::span<const std::uint8_t> packet) {
    if (!current_ || !established_ || packet.empty()) return;
    const bool reliable = channel == wire::Channel::Reliable;
    ENetPacket* p =
        enet_packet_create(packet.data(), packet.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // destroy.
    if (enet_peer_send(current_, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
}

void EnetTransport::flush() {
    if (host_) enet_host_flush(host_);
}

void EnetTransport::close() { retireCurrent(); }

void EnetTransport::abandon() {
    if (current_) enet_peer_reset(current_);
    current_ = nullptr;
    established_ = false;
    pending_.push_back(TransportEvent::lost(TransportEvent::Loss::Timeout));
}

void EnetTransport::poll(std::vector<TransportEvent>& events) {
    // Queued events go out before the host check, since a transport without a host can report its
    // CannotConnect in no other way.
    for (auto& e : pending_) events.push_back(std::move(e));
    pending_.clear();
    if (!host_) return;
    const std::uint64_t now = nowMillis();
    std::erase_if(retired_, [&](const Retired& r) {
        if (r.resetAt > now) return false;
        enet_peer_reset(r.peer);
        return true;
    });
    // ENet's own dead-peer detection backs off and can take twice the timeout; silence is enough.
    if (current_ && established_) {
        // Both times are on ENet's millisecond clock and unsigned. If the last receive were 5 ms
        // ahead of serviceTime, the difference would wrap to 4294967291, which the upper bound
        // below rejects.
        const enet_uint32 silent = host_->serviceTime - current_->lastReceiveTime;
        if (silent > timeoutMillis_ && silent < 86400000u) {
            enet_peer_reset(current_);
            current_ = nullptr;
            established_ = false;
            events.push_back(TransportEvent::lost(TransportEvent::Loss::Timeout));
            return;
        }
    }
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
        if (ev.peer != current_) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            // ENet may reuse the slot of a finished peer. Leaving it in retired_ would let the
            // timed reset above hit a newer connection.
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT)
                std::erase_if(retired_, [&](const Retired& r) { return r.peer == ev.peer; });
            continue;
        }
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                established_ = true;
                events.push_back(TransportEvent::connected());
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                events.push_back(TransportEvent::received(
                    ev.channelID == 0 ? wire::Channel::Reliable : wire::Channel::Streams,
                    std::vector<std::uint8_t>(ev.packet->data,
                                              ev.packet->data + ev.packet->dataLength)));
                // The event above holds its own copy of the bytes, so the packet we were handed
                // can go.
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                TransportEvent::Loss loss = !established_ ? TransportEvent::Loss::CannotConnect
                                            : ev.data == kClosedByService
                                                ? TransportEvent::Loss::ClosedByPeer
                                                : TransportEvent::Loss::Timeout;
                // ENet has already reset this peer, so the pointer is just dropped. Events still
                // queued in the host wait for the next poll.
                current_ = nullptr;
                established_ = false;
                events.push_back(TransportEvent::lost(loss));
                return;
            }
            default: break;
        }
    }
}

std::unique_ptr<INetTransport> makeSecureEnetTransport(const NetSettings& settings) {
    return std::make_unique<SecureTransport>(
        std::make_unique<EnetTransport>(settings.timeoutMillis),
        wire::secure::parseKey(settings.serviceKey));
}

std::unique_ptr<INetwork> makeEnetNetwork(AppContext& app, NetSettings settings) {
    // Built first because the next line moves settings away.
    auto transport = makeSecureEnetTransport(settings);
    return std::make_unique<NetClient>(app, std::move(settings), std::move(transport));
}

}  // namespace tiltaro
