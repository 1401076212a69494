// Slows down password guessing without locking the rightful owner out:
// failures count per client address and name, so a guesser's address waits
// (the pause doubling) while the owner elsewhere logs in as usual. An address
// trying many names waits too, and a name under a sustained attack from many
// addresses reaches a daily ceiling after which it waits for everyone.
// The counters live in the database, so several nodes share them.
#pragma once

#include <cstdint>
#include <string>

#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

class LoginThrottle {
public:
    LoginThrottle(Storage& storage, const LimitSettings& limits);

    // Seconds this address must still wait before trying this name; 0: go ahead.
    std::int64_t waitSeconds(const std::string& address, const std::string& name, std::int64_t now);
    void recordFailure(const std::string& address, const std::string& name, std::int64_t now);
    // The name's own counters go; the address keeps what it did to other names.
    void recordSuccess(const std::string& address, const std::string& name);

private:
    Storage& m_storage;
    FailureRule m_pair, m_address, m_name;
};

}  // namespace tiltaro::web
