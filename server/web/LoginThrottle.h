// Slows down password guessing without locking the rightful owner out. A device that has
// signed in to the account before (its device token is known) counts its failures on its own
// and waits for nothing else. Failures from unknown devices count per client address and
// name, per address and per address prefix over all names, and per name over all addresses;
// each key's pause grows with further failures. The counters live in the database, so
// several nodes share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

struct LoginOrigin {
    std::string address;
    std::string knownDevice;  // digest of a device token the account knows; empty: unknown
};

class LoginThrottle {
public:
    LoginThrottle(Storage& storage, const LimitSettings& limits);

    // Seconds this origin must still wait before trying this name; 0: go ahead.
    std::int64_t waitSeconds(const LoginOrigin& origin, const std::string& name, std::int64_t now);
    void recordFailure(const LoginOrigin& origin, const std::string& name, std::int64_t now);
    // That device's, or that address's for that name, counters go.
    void recordSuccess(const LoginOrigin& origin, const std::string& name);

private:
    std::vector<std::pair<std::string, FailureRule>> keys(const LoginOrigin& origin,
                                                          const std::string& name) const;

    Storage& m_storage;
    FailureRule m_device, m_pair, m_address, m_prefix, m_name;
};

}  // namespace tiltaro::web
