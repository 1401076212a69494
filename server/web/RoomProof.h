// Proofs of an account for the room service: "TRP1:rooms:<id>:<issued>:<expires>:<nonce>"
// followed by "." and its Ed25519 signature (base64url, no padding). tiltaro-rooms checks them
// offline with the public key, so the game never hands its web session to the room service.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <sodium.h>

namespace tiltaro::web {

class RoomProofSigner {
public:
    // From a 32-byte seed in 64 hex characters; nothing when the text is not one.
    static std::optional<RoomProofSigner> fromSeedHex(const std::string& seedHex);
    // A fresh random seed in hex, for a new key pair.
    static std::string newSeedHex();

    RoomProofSigner(const RoomProofSigner&) = default;
    ~RoomProofSigner() { sodium_memzero(m_secret.data(), m_secret.size()); }

    std::string publicKeyHex() const;
    std::string proof(std::int64_t playerId, std::int64_t issuedAt, std::int64_t expiresAt) const;

private:
    RoomProofSigner() = default;
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_secret{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> m_public{};
};

}  // namespace tiltaro::web
