/*
 * Keeps one optional session per connection, indexed by its id: open() creates it from the first
 * frame and then decrypts with it, and seal() encrypts with it. Results are spans into member
 * buffers that later calls reuse.
 */
#include "SecureLinks.h"

namespace tiltaro::rooms {

void SecureLinks::opened(ConnId conn) {
    if (conn >= links_.size()) links_.resize(conn + 1), refused_.resize(conn + 1);
    links_[conn].reset();
    refused_[conn] = false;
}

void SecureLinks::closed(ConnId conn) {
    if (conn < links_.size()) links_[conn].reset();
}

SecureLinks::Arrival SecureLinks::open(ConnId conn, std::span<const std::uint8_t> frame) {
    Arrival a;
    if (conn >= links_.size()) links_.resize(conn + 1), refused_.resize(conn + 1);
    auto& link = links_[conn];
    if (!link) {
        // Refused is reported once; later frames come back as Dropped until opened() clears the
        // mark.
        if (refused_[conn]) return a;
        auto accepted = wire::secure::acceptHello(key_, frame);
        if (!accepted) {
            refused_[conn] = true;
            a.kind = Arrival::Kind::Refused;
            return a;
        }
        link = std::move(accepted->channels);
        // Moved into members because the spans returned must outlive this call.
        reply_ = std::move(accepted->reply);
        in_ = std::move(accepted->firstPacket);
        a.kind = Arrival::Kind::Handshake;
        a.reply = reply_;
        a.packet = in_;
        return a;
    }
    in_.clear();
    std::uint8_t channel = 0;
    // The channel number comes from the frame, so it is checked before the cast to the enum.
    if (!link->open(frame, channel, in_) || channel > static_cast<std::uint8_t>(wire::kLastChannel))
        return a;
    a.kind = Arrival::Kind::Packet;
    a.channel = static_cast<wire::Channel>(channel);
    a.packet = in_;
    return a;
}

std::span<const std::uint8_t> SecureLinks::seal(ConnId conn, wire::Channel channel,
                                                std::span<const std::uint8_t> packet) {
    if (conn >= links_.size() || !links_[conn]) return {};
    out_.clear();
    links_[conn]->seal(static_cast<std::uint8_t>(channel), packet, out_);
    return out_;
}

}  // namespace tiltaro::rooms
