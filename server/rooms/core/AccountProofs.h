// Checks the account proofs players bring into a room: tiltaro-web signs, for the room service
// alone and for a few minutes, which account a player is; the service checks the signature with
// web's public key and asks nobody. The text is "<message>.<signature>", the message
// "TRP1:rooms:<account id>:<issued, unix s>:<expires, unix s>:<nonce>" and the signature Ed25519
// over the message's bytes, base64url without padding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tiltaro::rooms {

struct VerifiedAccount {
    std::string playerId;
    std::uint64_t expiresAt = 0;  // unix seconds
};

class AccountProofs {
public:
    using PublicKey = std::array<std::uint8_t, 32>;
    explicit AccountProofs(const PublicKey& webKey) : key_(webKey) {}

    // The account, or nullopt with the reason in `why` (malformed, forged, expired).
    std::optional<VerifiedAccount> verify(std::string_view proof, std::uint64_t nowUnix,
                                          std::string& why) const;

    // A proof signed with `secretKey` (64 bytes, libsodium's form), as tiltaro-web makes it; for
    // tests and the in-process service.
    static std::string issue(const std::array<std::uint8_t, 64>& secretKey,
                             std::string_view playerId, std::uint64_t expiresAt);
    // The key as the setting holds it: 64 hex digits.
    static std::optional<PublicKey> parseKey(std::string_view text);
    static std::string keyText(const PublicKey& key);
    // A fresh signing key pair (public, secret), as tiltaro-web keeps one.
    static std::pair<PublicKey, std::array<std::uint8_t, 64>> newSigningKey();

private:
    PublicKey key_;
};

std::uint64_t unixSeconds();

}  // namespace tiltaro::rooms
