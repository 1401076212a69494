// The encrypted, authenticated framing between a game client and the room service, the same over
// any datagram or stream transport (ENet datagrams, WebSocket binary frames). Every packet is one
// frame; the first byte says which:
//
//   client hello  C1 | version 01 | client ephemeral key (32) | sealed first packet
//   service hello C2 | service ephemeral key (32) | 16-byte confirmation tag
//   data          C3 | channel | sequence (8, little-endian) | sealed packet
//
// The client knows the service's static X25519 key in advance (pinned in its settings). The hello
// mixes the client's ephemeral key with the static key (so the first packet, the lobby hello or
// room entry, is already sealed and only the service can read it) and the service's answer mixes
// in its own ephemeral key: only the holder of the static secret can produce the confirmation,
// and the session keys change with every connection. Data frames are ChaCha20-Poly1305 with the
// sequence as nonce and the header as associated data; each direction has its own key and counts
// its sequence from 1. A receiver takes each sequence once, within a window of the newest, so a
// replayed or reordered-too-late frame is dropped, and a forged one never decrypts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tiltaro::wire::secure {

using Key = std::array<std::uint8_t, 32>;

struct KeyPair {
    Key publicKey{};
    Key secretKey{};
};

inline constexpr std::uint8_t kClientHello = 0xC1;
inline constexpr std::uint8_t kServiceHello = 0xC2;
inline constexpr std::uint8_t kData = 0xC3;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHelloOverhead = 2 + 32 + 16;
inline constexpr std::size_t kServiceHelloBytes = 1 + 32 + 16;
inline constexpr std::size_t kDataOverhead = 1 + 1 + 8 + 16;

// False when libsodium cannot start (then nothing here works).
bool initialize();
KeyPair newKeyPair();
// The public half of a secret key.
Key publicKeyOf(const Key& secretKey);
// Standard base64 of the 32 bytes, and back (nullopt unless exactly 32 bytes).
std::string keyText(const Key& key);
std::optional<Key> parseKey(std::string_view text);

// Which sequences a receiver has taken: the newest and a window of 1024 before it.
class ReplayWindow {
public:
    bool fresh(std::uint64_t sequence) const;
    void take(std::uint64_t sequence);

private:
    static constexpr std::uint64_t kBits = 1024;
    std::uint64_t newest_ = 0;
    std::array<std::uint64_t, kBits / 64> seen_{};
};

// One direction's key, counter and replay window, once the handshake is done.
class Channels {
public:
    Channels() = default;
    Channels(const Key& sendKey, const Key& receiveKey) : send_(sendKey), receive_(receiveKey) {}
    ~Channels();
    Channels(const Channels&) = default;
    Channels& operator=(const Channels&) = default;

    // Appends a data frame carrying `plain` on `channel` to `out`.
    void seal(std::uint8_t channel, std::span<const std::uint8_t> plain,
              std::vector<std::uint8_t>& out);
    // The packet of a data frame (appended to `plain`) and its channel; false when the frame is
    // malformed, forged, or a sequence taken before.
    bool open(std::span<const std::uint8_t> frame, std::uint8_t& channel,
              std::vector<std::uint8_t>& plain);

private:
    Key send_{}, receive_{};
    std::uint64_t sent_ = 0;
    ReplayWindow window_;
};

// The client's side of one connection.
class ClientHandshake {
public:
    explicit ClientHandshake(const Key& servicePublicKey);
    ~ClientHandshake();
    ClientHandshake(const ClientHandshake&) = delete;
    ClientHandshake& operator=(const ClientHandshake&) = delete;

    // The client hello carrying the connection's first packet.
    std::vector<std::uint8_t> hello(std::span<const std::uint8_t> firstPacket);
    // The service's answer: the session once it proves the pinned key, else nullopt.
    std::optional<Channels> finish(std::span<const std::uint8_t> serviceHello);

private:
    Key service_{};
    KeyPair ephemeral_;
    Key hash_{};   // of everything so far
    Key early_{};  // the static-ephemeral secret
    bool sent_ = false;
};

// The service's side: answers a client hello with its own and the session.
struct Accepted {
    std::vector<std::uint8_t> reply;        // the service hello, to send before anything else
    std::vector<std::uint8_t> firstPacket;  // what the client's hello carried
    Channels channels;
};
// nullopt when the hello is malformed, of another version, or not sealed for this key.
std::optional<Accepted> acceptHello(const KeyPair& service, std::span<const std::uint8_t> hello);

}  // namespace tiltaro::wire::secure
