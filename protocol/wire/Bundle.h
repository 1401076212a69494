// A packet on either channel is a bundle: messages, each behind a 16-bit little-endian length.
// The relay gathers every message a recipient gets in one tick into one bundle, so one datagram
// carries them all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tiltaro::wire {

inline constexpr std::size_t kMaxMessageBytes = 0xFFFF;

// Reserves the length field; returns where the message starts.
inline std::size_t beginMessage(std::vector<std::uint8_t>& bundle) {
    bundle.push_back(0);
    bundle.push_back(0);
    return bundle.size();
}
// Writes the length of everything appended since beginMessage; false (and the message removed)
// when it is longer than a length field holds.
bool endMessage(std::vector<std::uint8_t>& bundle, std::size_t start);

// Calls f(message bytes) for each message; false when the framing is broken (the messages
// before the break have been passed on).
template <class F>
bool forEachMessage(std::span<const std::uint8_t> packet, F&& f) {
    std::size_t at = 0;
    while (at < packet.size()) {
        if (packet.size() - at < 2) return false;
        std::size_t n = packet[at] | (static_cast<std::size_t>(packet[at + 1]) << 8);
        at += 2;
        if (n == 0 || packet.size() - at < n) return false;
        f(packet.subspan(at, n));
        at += n;
    }
    return true;
}

}  // namespace tiltaro::wire
