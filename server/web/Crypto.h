// Secrets: random session credentials and codes, digests for high-entropy secrets, constant-time
// compare.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tiltaro::web {

struct HashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;
};

// Must run once before any other function here; false when libsodium cannot start.
bool initCrypto();

// 32 random bytes as unpadded base64url.
std::string randomSessionCredential();
// `digits` uniformly random decimal digits.
std::string randomDigits(int digits);
// Hex BLAKE2b-256 of a high-entropy secret (sessions), for lookup by value.
std::string secretDigest(std::string_view secret);
bool equalConstantTime(std::string_view a, std::string_view b);

}  // namespace tiltaro::web
