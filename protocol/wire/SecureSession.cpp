/*
 * Sets up an encrypted session in one round trip and then seals and opens its frames, all with
 * libsodium. The client's hello carries its ephemeral public key and an already encrypted first
 * packet; acceptHello opens that packet and answers with its own ephemeral key and a confirmation
 * tag, which finish checks. Both ends hash the same bytes in the same order, so both derive the
 * same pair of keys, one per direction. Channels then numbers each frame it seals, and
 * ReplayWindow lets a receiver take a number only once.
 */
#include "protocol/wire/SecureSession.h"

#include <cstring>
#include <mutex>

#include <sodium.h>

namespace tiltaro::wire::secure {
namespace {

// Hashed into every handshake, so two ends with different labels cannot open each other's
// messages.
constexpr char kLabel[] = "tiltaro-rooms secure v1";
constexpr std::size_t kTag = crypto_aead_chacha20poly1305_ietf_ABYTES;
constexpr std::size_t kHeader = 10;  // type, channel, sequence

// The offsets and 32-byte copies below are written as plain numbers and rely on these sizes.
static_assert(kTag == 16);
static_assert(crypto_scalarmult_BYTES == 32 && crypto_scalarmult_SCALARBYTES == 32);

using Nonce = std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES>;

// The sequence goes little-endian into bytes 4 to 11 and the first four stay zero: 258 gives n[4]
// = 2 and n[5] = 1. A nonce must not repeat under one key, so a sequence must not either.
Nonce nonceOf(std::uint64_t sequence) {
    Nonce n{};
    for (int i = 0; i < 8; ++i) n[4 + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
    return n;
}

// The confirmation uses a nonce no data frame reaches.
Nonce confirmationNonce() {
    // Data nonces begin with four zero bytes, so all 0xFF cannot collide with one, though the
    // service's data frames use the same key.
    Nonce n;
    n.fill(0xFF);
    return n;
}

// The parts are joined without lengths. Callers keep this unambiguous by putting only fixed-size
// parts before a last one of variable size.
Key hashOf(std::initializer_list<std::span<const std::uint8_t>> parts) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 32);
    for (auto p : parts) crypto_generichash_update(&state, p.data(), p.size());
    Key out;
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

std::span<const std::uint8_t> bytes(const char* text) {
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

// A keyed hash: the early secret is the key, and the hash of the label and both public keys is the
// input, so the result belongs to this one hello.
Key helloKey(const Key& early, const Key& hash) {
    Key k;
    crypto_generichash_state state;
    crypto_generichash_init(&state, early.data(), early.size(), k.size());
    const auto label = bytes("hello");
    crypto_generichash_update(&state, label.data(), label.size());
    crypto_generichash_update(&state, hash.data(), hash.size());
    crypto_generichash_final(&state, k.data(), k.size());
    return k;
}

// Client-to-service and service-to-client keys from both secrets and the transcript.
std::pair<Key, Key> sessionKeys(const Key& early, const Key& late, const Key& transcript) {
    // Both secrets together fill the 64 bytes that are libsodium's largest key for this hash. The
    // 64-byte output is cut in half: the first half is client to service, the second service to
    // client.
    std::array<std::uint8_t, 64> secret, okm;
    std::memcpy(secret.data(), early.data(), 32);
    std::memcpy(secret.data() + 32, late.data(), 32);
    crypto_generichash_state state;
    crypto_generichash_init(&state, secret.data(), secret.size(), okm.size());
    const auto label = bytes("session");
    crypto_generichash_update(&state, label.data(), label.size());
    crypto_generichash_update(&state, transcript.data(), transcript.size());
    crypto_generichash_final(&state, okm.data(), okm.size());
    std::pair<Key, Key> keys;
    std::memcpy(keys.first.data(), okm.data(), 32);
    std::memcpy(keys.second.data(), okm.data() + 32, 32);
    sodium_memzero(secret.data(), secret.size());
    sodium_memzero(okm.data(), okm.size());
    return keys;
}

// Both ends' Diffie-Hellman; false for a key that would give a predictable secret.
bool agree(const Key& secret, const Key& peer, Key& out) {
    // libsodium returns nonzero when the shared secret comes out all zero, as low-order peer keys
    // make it. Callers must test the result before using out.
    return crypto_scalarmult(out.data(), secret.data(), peer.data()) == 0;
}

}  // namespace

bool initialize() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init returns 1 when the library was already set up, so only a negative result is a
    // failure.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

KeyPair newKeyPair() {
    initialize();
    KeyPair k;
    crypto_box_keypair(k.publicKey.data(), k.secretKey.data());
    return k;
}

Key publicKeyOf(const Key& secretKey) {
    initialize();
    Key pk;
    crypto_scalarmult_base(pk.data(), secretKey.data());
    return pk;
}

std::string keyText(const Key& key) {
    char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(out, sizeof out, key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
    return out;
}

std::optional<Key> parseKey(std::string_view text) {
    initialize();
    Key k;
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first foreign character without failing, so the
    // check on end is what refuses trailing text. The length check refuses keys shorter than 32
    // bytes.
    if (sodium_base642bin(k.data(), k.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != k.size() || end != text.data() + text.size())
        return std::nullopt;
    return k;
}

bool ReplayWindow::fresh(std::uint64_t s) const {
    if (s == 0) return false;
    // Tested before the subtraction below, which would wrap around for a number above newest_.
    if (s > newest_) return true;
    if (newest_ - s >= kBits) return false;
    const std::uint64_t bit = s % kBits;
    return !(seen_[bit / 64] >> (bit % 64) & 1);
}

// Call only for a number that fresh accepts: an older one would mark a slot that now stands for
// another number.
void ReplayWindow::take(std::uint64_t s) {
    if (s > newest_) {
        if (s - newest_ >= kBits) {
            seen_.fill(0);
        } else {
            // Slots are reused modulo kBits, so those of skipped numbers must be cleared. Going
            // from 5 to 8 clears 6, 7 and 8 and then marks 8, leaving 6 and 7 acceptable if they
            // arrive late.
            for (std::uint64_t k = newest_ + 1; k <= s; ++k) {
                const std::uint64_t bit = k % kBits;
                seen_[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
            }
        }
        newest_ = s;
    }
    const std::uint64_t bit = s % kBits;
    seen_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

Channels::~Channels() {
    sodium_memzero(send_.data(), send_.size());
    sodium_memzero(receive_.data(), receive_.size());
}

// Appends one frame to out: header, ciphertext, tag. A 5-byte message makes 10 + 5 + 16 = 31
// bytes. plain must not point into out, since the resize can move its storage.
void Channels::seal(std::uint8_t channel, std::span<const std::uint8_t> plain,
                    std::vector<std::uint8_t>& out) {
    // Incremented before use, so a counter at 0 sends 1 first; fresh refuses 0.
    const std::uint64_t sequence = ++sent_;
    const std::size_t at = out.size();
    out.resize(at + kHeader + plain.size() + kTag);
    std::uint8_t* h = out.data() + at;
    h[0] = kData;
    h[1] = channel;
    for (int i = 0; i < 8; ++i) h[2 + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
    const Nonce nonce = nonceOf(sequence);
    unsigned long long written = 0;
    // The header travels readable but is covered by the tag, so a changed channel or sequence
    // makes open fail.
    crypto_aead_chacha20poly1305_ietf_encrypt(h + kHeader, &written, plain.data(), plain.size(), h,
                                              kHeader, nullptr, nonce.data(), send_.data());
}

bool Channels::open(std::span<const std::uint8_t> frame, std::uint8_t& channel,
                    std::vector<std::uint8_t>& plain) {
    if (frame.size() < kHeader + kTag || frame[0] != kData) return false;
    std::uint64_t sequence = 0;
    for (int i = 0; i < 8; ++i) sequence |= static_cast<std::uint64_t>(frame[2 + i]) << (8 * i);
    // A cheap refusal of repeats before any decryption. The number is not yet authenticated, so
    // the window is only read here.
    if (!window_.fresh(sequence)) return false;
    const std::size_t at = plain.size();
    plain.resize(at + frame.size() - kHeader - kTag);
    const Nonce nonce = nonceOf(sequence);
    unsigned long long length = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(
            plain.data() + at, &length, nullptr, frame.data() + kHeader, frame.size() - kHeader,
            frame.data(), kHeader, nonce.data(), receive_.data()) != 0) {
        plain.resize(at);
        return false;
    }
    // Recorded only once the tag has been verified; otherwise a forged high number would push the
    // window forward and genuine frames would be dropped.
    window_.take(sequence);
    channel = frame[1];
    return true;
}

ClientHandshake::ClientHandshake(const Key& servicePublicKey) : service_(servicePublicKey) {
    ephemeral_ = newKeyPair();
}

ClientHandshake::~ClientHandshake() {
    sodium_memzero(ephemeral_.secretKey.data(), ephemeral_.secretKey.size());
    sodium_memzero(early_.data(), early_.size());
}

// Layout: type, version, 32-byte public key, then ciphertext and tag from byte 34. Returns an
// empty vector when no secret can be agreed.
std::vector<std::uint8_t> ClientHandshake::hello(std::span<const std::uint8_t> firstPacket) {
    sent_ = true;
    hash_ = hashOf({bytes(kLabel), service_, ephemeral_.publicKey});
    if (!agree(ephemeral_.secretKey, service_, early_)) return {};  // a malformed pinned key
    std::vector<std::uint8_t> out(2 + 32 + firstPacket.size() + kTag);
    out[0] = kClientHello;
    out[1] = kVersion;
    std::memcpy(out.data() + 2, ephemeral_.publicKey.data(), 32);
    Key k = helloKey(early_, hash_);
    // A fixed nonce is acceptable only because this key encrypts a single packet, so use one
    // handshake object per hello.
    const Nonce nonce{};
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + 34, &written, firstPacket.data(),
                                              firstPacket.size(), hash_.data(), hash_.size(),
                                              nullptr, nonce.data(), k.data());
    sodium_memzero(k.data(), k.size());
    // Folds in the ciphertext, so the session keys also depend on the first packet. acceptHello
    // must do the same step.
    hash_ = hashOf({hash_, std::span<const std::uint8_t>(out).subspan(34)});
    return out;
}

std::optional<Channels> ClientHandshake::finish(std::span<const std::uint8_t> reply) {
    if (!sent_ || reply.size() != kServiceHelloBytes || reply[0] != kServiceHello)
        return std::nullopt;
    Key serviceEphemeral;
    std::memcpy(serviceEphemeral.data(), reply.data() + 1, 32);
    Key late;
    if (!agree(ephemeral_.secretKey, serviceEphemeral, late)) return std::nullopt;
    const Key transcript = hashOf({hash_, serviceEphemeral});
    auto [toService, toClient] = sessionKeys(early_, late, transcript);
    sodium_memzero(late.data(), late.size());
    const Nonce nonce = confirmationNonce();
    // The message is empty, so this checks just the tag over the transcript. It passes only if the
    // other end derived the same toClient key, which takes the service's secret key.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(nullptr, nullptr, nullptr, reply.data() + 33,
                                                  kTag, transcript.data(), transcript.size(),
                                                  nonce.data(), toClient.data()) != 0)
        return std::nullopt;
    Channels c(toService, toClient);
    sodium_memzero(toService.data(), 32);
    sodium_memzero(toClient.data(), 32);
    return c;
}

std::optional<Accepted> acceptHello(const KeyPair& service, std::span<const std::uint8_t> hello) {
    if (hello.size() < kHelloOverhead || hello[0] != kClientHello || hello[1] != kVersion)
        return std::nullopt;
    Key clientEphemeral;
    std::memcpy(clientEphemeral.data(), hello.data() + 2, 32);
    Key early;
    if (!agree(service.secretKey, clientEphemeral, early)) return std::nullopt;
    Key hash = hashOf({bytes(kLabel), service.publicKey, clientEphemeral});
    Key k = helloKey(early, hash);
    Accepted a;
    // The size check above keeps this subtraction from wrapping.
    a.firstPacket.resize(hello.size() - kHelloOverhead);
    const Nonce zero{};
    const bool opened =
        crypto_aead_chacha20poly1305_ietf_decrypt(a.firstPacket.data(), nullptr, nullptr,
                                                  hello.data() + 34, hello.size() - 34, hash.data(),
                                                  hash.size(), zero.data(), k.data()) == 0;
    sodium_memzero(k.data(), k.size());
    if (!opened) {
        sodium_memzero(early.data(), early.size());
        return std::nullopt;
    }
    hash = hashOf({hash, hello.subspan(34)});
    KeyPair ephemeral = newKeyPair();
    Key late;
    const bool agreed = agree(ephemeral.secretKey, clientEphemeral, late);
    // Needed for one agreement only. Once it is gone, the service's long-term key alone cannot
    // recompute the session keys.
    sodium_memzero(ephemeral.secretKey.data(), 32);
    if (!agreed) {
        sodium_memzero(early.data(), early.size());
        return std::nullopt;
    }
    const Key transcript = hashOf({hash, ephemeral.publicKey});
    auto [toService, toClient] = sessionKeys(early, late, transcript);
    sodium_memzero(early.data(), early.size());
    sodium_memzero(late.data(), late.size());
    a.reply.resize(kServiceHelloBytes);
    a.reply[0] = kServiceHello;
    std::memcpy(a.reply.data() + 1, ephemeral.publicKey.data(), 32);
    const Nonce nonce = confirmationNonce();
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(a.reply.data() + 33, &written, nullptr, 0,
                                              transcript.data(), transcript.size(), nullptr,
                                              nonce.data(), toClient.data());
    // The reverse of the order in finish: each end sends with the key the other receives with.
    a.channels = Channels(toClient, toService);
    sodium_memzero(toService.data(), 32);
    sodium_memzero(toClient.data(), 32);
    return a;
}

}  // namespace tiltaro::wire::secure
