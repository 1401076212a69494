/*
 * Makes and checks signed account proofs with libsodium. verify cuts a proof at its last dot,
 * checks the signature over the raw message bytes, and only then splits the message into fields
 * and judges its expiry. issue writes the same layout, so what it signs can be read back by verify
 * with the matching public key. The only state is that public key, set at construction.
 */
#include "AccountProofs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include <sodium.h>

namespace tiltaro::rooms {
namespace {

// A proof valid longer than this was not made for a few minutes' use.
constexpr std::uint64_t kLongestLife = 3600;
// The longest account id verify accepts, in decimal digits.
constexpr std::size_t kMaxIdBytes = 19;

// Called first by each member function here, since libsodium must be initialised before use. A
// negative result means it cannot be used at all, so the process ends.
void startSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) std::abort();
    });
}

// Takes ASCII digits only, so signs, spaces and empty text are refused.
bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A value too large for 64 bits, such as "18446744073709551616", makes from_chars report an error
// and is refused rather than wrapped.
bool number(std::string_view s, std::uint64_t& out) {
    if (!digits(s)) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// The length macro counts the closing NUL: 64 bytes need 86 characters and a buffer of 87. The
// resize drops the NUL, which would otherwise end up inside the proof.
std::string base64url(const std::uint8_t* data, std::size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                    '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace

std::uint64_t unixSeconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

std::string AccountProofs::issue(const std::array<std::uint8_t, 64>& secretKey,
                                 std::string_view playerId, std::uint64_t expiresAt) {
    startSodium();
    std::array<std::uint8_t, 16> nonce;
    randombytes_buf(nonce.data(), nonce.size());
    // Capped so that a proof made already expired does not claim to be issued after its own end.
    const std::uint64_t issuedAt = std::min(unixSeconds(), expiresAt);
    // playerId goes in as given. One with a colon, such as "4:2", would make seven fields, and
    // verify would call the proof malformed.
    const std::string message = "TRP1:rooms:" + std::string(playerId) + ":" +
                                std::to_string(issuedAt) + ":" + std::to_string(expiresAt) + ":" +
                                base64url(nonce.data(), nonce.size());
    std::array<std::uint8_t, crypto_sign_BYTES> sig;
    crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const std::uint8_t*>(message.data()),
                         message.size(), secretKey.data());
    return message + "." + base64url(sig.data(), sig.size());
}

std::pair<AccountProofs::PublicKey, std::array<std::uint8_t, 64>> AccountProofs::newSigningKey() {
    startSodium();
    std::pair<PublicKey, std::array<std::uint8_t, 64>> k;
    crypto_sign_keypair(k.first.data(), k.second.data());
    return k;
}

std::string AccountProofs::keyText(const PublicKey& key) {
    startSodium();
    // 32 bytes make 64 hex digits, plus the closing NUL.
    char out[65];
    sodium_bin2hex(out, sizeof out, key.data(), key.size());
    return out;
}

std::optional<AccountProofs::PublicKey> AccountProofs::parseKey(std::string_view text) {
    startSodium();
    PublicKey k;
    std::size_t length = 0;
    const char* end = nullptr;
    // sodium_hex2bin stops at the first character that is not a hex digit, so the length and end
    // are checked too: 62 digits followed by "zz" would yield only 31 bytes.
    if (text.size() != 64 ||
        sodium_hex2bin(k.data(), k.size(), text.data(), text.size(), nullptr, &length, &end) != 0 ||
        length != k.size() || end != text.data() + text.size())
        return std::nullopt;
    return k;
}

std::optional<VerifiedAccount> AccountProofs::verify(std::string_view proof, std::uint64_t nowUnix,
                                                     std::string& why) const {
    startSodium();
    // The base64url alphabet has no dot, so the last one is where the signature starts.
    const std::size_t dot = proof.rfind('.');
    if (dot == std::string_view::npos) {
        why = "not a proof";
        return std::nullopt;
    }
    const std::string_view message = proof.substr(0, dot);
    const std::string_view sig = proof.substr(dot + 1);
    std::array<std::uint8_t, crypto_sign_BYTES> signature;
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoding must use up all the text and fill exactly 64 bytes, as the check below reads a full
    // signature.
    if (sodium_base642bin(signature.data(), signature.size(), sig.data(), sig.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        length != signature.size() || end != sig.data() + sig.size()) {
        why = "malformed signature";
        return std::nullopt;
    }
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const std::uint8_t*>(message.data()),
                                    message.size(), key_.data()) != 0) {
        why = "not signed by tiltaro-web";
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t colon = message.find(':', at);
        // At the last field colon is npos, and substr cuts the huge length to what is left. Empty
        // fields are kept, so the count is the number of colons plus one.
        parts.push_back(message.substr(at, colon - at));
        if (colon == std::string_view::npos) break;
        at = colon + 1;
    }
    std::uint64_t expiresAt = 0;
    // The count is tested first because the tests after it index into parts.
    if (parts.size() != 6 || parts[0] != "TRP1" || parts[1] != "rooms" || !digits(parts[2]) ||
        parts[2].size() > kMaxIdBytes || !number(parts[4], expiresAt)) {
        why = "malformed";
        return std::nullopt;
    }
    // The expiry second itself is already too late. With nowUnix at 1000, an expiry of 1000 is
    // refused, 1001 to 4600 pass, and 4601 is too far ahead.
    if (expiresAt <= nowUnix) {
        why = "expired";
        return std::nullopt;
    }
    if (expiresAt > nowUnix + kLongestLife) {
        why = "valid for too long";
        return std::nullopt;
    }
    // Copies the id, because parts only points into the caller's proof text.
    return VerifiedAccount{std::string(parts[2]), expiresAt};
}

}  // namespace tiltaro::rooms
