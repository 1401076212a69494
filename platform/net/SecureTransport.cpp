/*
 * Wraps another transport so that packets travel sealed once the service has proved the pinned
 * key. The first reliable packet goes out inside the hello, later ones wait, and the service's
 * answer, read in poll(), yields the session that seals and opens everything after it. A failed
 * proof closes the connection and is reported as a Lost event with Untrusted.
 */
#include "platform/net/SecureTransport.h"

namespace tiltaro {
namespace {

// Packets held while the service's answer is on its way; the client sends little before it.
constexpr std::size_t kMaxWaiting = 256;

// The range is tested before the cast, so no Channel value beyond the last one gets through.
std::optional<wire::Channel> channelOf(std::uint8_t byte) {
    if (byte > static_cast<std::uint8_t>(wire::kLastChannel)) return std::nullopt;
    return static_cast<wire::Channel>(byte);
}

}  // namespace

SecureTransport::SecureTransport(std::unique_ptr<INetTransport> inner,
                                 std::optional<wire::secure::Key> serviceKey)
    : inner_(std::move(inner)), key_(serviceKey) {
    wire::secure::initialize();
}

SecureTransport::~SecureTransport() = default;

// Leaves pending_ alone; connect() and close() clear it themselves so that no event of an earlier
// connection is reported.
void SecureTransport::reset() {
    handshake_.reset();
    channels_.reset();
    connected_ = false;
    helloSent_ = false;
    waiting_.clear();
}

void SecureTransport::connect(const std::string& host, std::uint16_t port) {
    reset();
    pending_.clear();
    // With no pinned key nothing is opened. The loss is queued for the next poll(), so callers
    // learn of it the same way as of other losses.
    if (!key_) {
        inner_->close();
        pending_.push_back(TransportEvent::lost(TransportEvent::Loss::Untrusted));
        return;
    }
    handshake_ = std::make_unique<wire::secure::ClientHandshake>(*key_);
    inner_->connect(host, port);
}

void SecureTransport::close() {
    reset();
    pending_.clear();
    inner_->close();
}

void SecureTransport::send(wire::Channel channel, std::span<const std::uint8_t> packet) {
    if (!connected_ || packet.empty()) return;
    if (channels_) {
        frame_.clear();
        channels_->seal(static_cast<std::uint8_t>(channel), packet, frame_);
        inner_->send(channel, frame_);
        return;
    }
    // The hello must go on the reliable channel, so an unsequenced packet sent first waits, and
    // the first reliable one overtakes it.
    if (!helloSent_ && channel == wire::Channel::Reliable) {
        helloSent_ = true;
        inner_->send(wire::Channel::Reliable, handshake_->hello(packet));
        return;
    }
    // When the queue is full the new packet is dropped and the older ones stay. The bytes are
    // copied because the span belongs to the caller.
    if (waiting_.size() < kMaxWaiting)
        waiting_.emplace_back(channel, std::vector<std::uint8_t>(packet.begin(), packet.end()));
}

// Call only once channels_ is set; otherwise send() would put the packets back in the queue. They
// go out in the order they were queued.
void SecureTransport::established() {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [channel, packet] : waiting) send(channel, packet);
}

void SecureTransport::untrusted(std::vector<TransportEvent>& events) {
    reset();
    inner_->close();
    events.push_back(TransportEvent::lost(TransportEvent::Loss::Untrusted));
}

void SecureTransport::poll(std::vector<TransportEvent>& events) {
    for (auto& e : pending_) events.push_back(std::move(e));
    pending_.clear();
    inbound_.clear();
    inner_->poll(inbound_);
    for (auto& e : inbound_) {
        if (e.kind == TransportEvent::Kind::Connected) {
            // Set before the event is passed on, since send() drops everything until then,
            // including the packet that carries the hello.
            connected_ = true;
            events.push_back(std::move(e));
            continue;
        }
        if (e.kind == TransportEvent::Kind::Lost) {
            reset();
            events.push_back(std::move(e));
            return;  // what followed belongs to no connection
        }
        if (e.data.empty()) continue;
        if (!channels_) {
            // Data that overtook the service's hello cannot be read yet; anything else in its
            // place means the service is not the one pinned.
            if (e.data[0] == wire::secure::kData && e.channel != wire::Channel::Reliable) continue;
            // An answer that arrives before any hello was sent is treated as a failed proof.
            auto session = helloSent_ ? handshake_->finish(e.data) : std::nullopt;
            if (!session) return untrusted(events);
            channels_ = std::move(*session);
            handshake_.reset();
            established();
            continue;
        }
        frame_.clear();
        std::uint8_t byte = 0;
        std::optional<wire::Channel> channel;
        // The channel byte is looked at only if the packet opened. A packet that fails either test
        // is counted and skipped, and the connection stays up.
        if (!channels_->open(e.data, byte, frame_) || !(channel = channelOf(byte))) {
            ++rejected_;
            continue;
        }
        // Reports the channel sealed in the packet, not the one it arrived on. frame_ is copied
        // because the next packet reuses it.
        events.push_back(TransportEvent::received(*channel, frame_));
    }
}

}  // namespace tiltaro
