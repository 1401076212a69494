/*
 * Wraps libsodium for random credentials, digit codes, hex digests and comparison. The functions
 * work on stack buffers and keep no state of their own.
 */
#include "Crypto.h"

#include <sodium.h>

namespace tiltaro::web {

// sodium_init() gives 0 on the first success and 1 when the library is already initialised, so a
// repeated call also returns true.
bool initCrypto() { return sodium_init() >= 0; }

std::string randomSessionCredential() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    // 32 bytes take 43 base64 characters without padding; the macro adds one for the terminating
    // zero.
    char out[sodium_base64_ENCODED_LEN(sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(out, sizeof out, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return std::string(out);
}

std::string randomDigits(int digits) {
    std::string out;
    out.reserve(static_cast<std::size_t>(digits));
    // randombytes_uniform(10) avoids the bias of taking a random byte modulo 10.
    for (int i = 0; i < digits; ++i)
        out.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return out;
}

std::string secretDigest(std::string_view secret) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    // Two hex digits per byte plus the terminating zero.
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return std::string(hex);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // Compare fixed-size digests so that the length of the secret does not leak either.
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                       nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.data()), b.size(),
                       nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace tiltaro::web
