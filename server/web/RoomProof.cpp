/*
 * Makes and signs account proofs with Ed25519 through libsodium. fromSeedHex() expands a seed into
 * the key pair, proof() signs with the secret half, and publicKeyHex() gives out the half needed
 * for checking. The same seed yields the same pair, so proofs stay checkable after a restart with
 * that seed.
 */
#include "RoomProof.h"

namespace tiltaro::web {
namespace {

std::string base64url(const unsigned char* data, std::size_t n) {
    // The macro's length includes the terminating NUL, so the find() below has one to cut at: 16
    // bytes need 23 places and leave 22 characters.
    std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

std::string hex(const unsigned char* data, std::size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, n);
    out.pop_back();
    return out;
}

}  // namespace

std::optional<RoomProofSigner> RoomProofSigner::fromSeedHex(const std::string& seedHex) {
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::size_t n = 0;
    const char* end = nullptr;
    // With an end pointer given, sodium_hex2bin() stops at a non-hex character without failing, so
    // the byte count and end position must be checked too.
    if (seedHex.size() != 2 * sizeof seed ||
        sodium_hex2bin(seed, sizeof seed, seedHex.data(), seedHex.size(), nullptr, &n, &end) != 0 ||
        n != sizeof seed || end != seedHex.data() + seedHex.size())
        return std::nullopt;
    RoomProofSigner s;
    crypto_sign_seed_keypair(s.m_public.data(), s.m_secret.data(), seed);
    sodium_memzero(seed, sizeof seed);
    return s;
}

std::string RoomProofSigner::newSeedHex() {
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    std::string out = hex(seed, sizeof seed);
    sodium_memzero(seed, sizeof seed);
    return out;
}

std::string RoomProofSigner::publicKeyHex() const { return hex(m_public.data(), m_public.size()); }

std::string RoomProofSigner::proof(std::int64_t playerId, std::int64_t issuedAt,
                                   std::int64_t expiresAt) const {
    // Makes two proofs for the same player and second differ.
    unsigned char nonce[16];
    randombytes_buf(nonce, sizeof nonce);
    std::string message = "TRP1:rooms:" + std::to_string(playerId) + ":" +
                          std::to_string(issuedAt) + ":" + std::to_string(expiresAt) + ":" +
                          base64url(nonce, sizeof nonce);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), m_secret.data());
    return message + "." + base64url(sig, sizeof sig);
}

}  // namespace tiltaro::web
