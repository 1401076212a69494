/*
 * Turns each login attempt into three failure counters in Storage: address with name, address
 * alone, and name alone. A caller asks waitSeconds first, then reports the outcome through
 * recordFailure or recordSuccess. No counts are held here.
 */
#include "LoginThrottle.h"

#include <algorithm>

#include "Log.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

// The prefixes keep the three kinds of key apart, and names that fold alike share a counter.
std::string pairKey(const std::string& address, const std::string& name) {
    return "p:" + address + "|" + foldCase(name);
}
std::string addressKey(const std::string& address) { return "a:" + address; }
std::string nameKey(const std::string& name) { return "n:" + foldCase(name); }

}  // namespace

// The name rule passes loginLockMaxSeconds in both lock positions, where the other two pass
// loginLockSeconds first.
LoginThrottle::LoginThrottle(Storage& storage, const LimitSettings& l)
    : m_storage(storage),
      m_pair{l.loginFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, 86400},
      m_address{l.loginAddressFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, 86400},
      m_name{l.loginNameFailuresPerDay, l.loginLockMaxSeconds, l.loginLockMaxSeconds, 86400} {}

std::int64_t LoginThrottle::waitSeconds(const std::string& address, const std::string& name,
                                        std::int64_t now) {
    // One query covers all three keys. A time already past gives a negative difference, which
    // becomes 0.
    std::int64_t until =
        m_storage.blockedUntil({pairKey(address, name), addressKey(address), nameKey(name)});
    return std::max<std::int64_t>(0, until - now);
}

void LoginThrottle::recordFailure(const std::string& address, const std::string& name,
                                  std::int64_t now) {
    m_storage.countFailure({{pairKey(address, name), m_pair},
                            {addressKey(address), m_address},
                            {nameKey(name), m_name}},
                           now);
    // Read back after counting, so the failure that triggers the block is logged too.
    if (m_storage.blockedUntil({nameKey(name)}) > now)
        log::warning(
            "getuser.php: a name has reached its daily ceiling of failed logins and waits for "
            "everyone");
}

void LoginThrottle::recordSuccess(const std::string& address, const std::string& name) {
    m_storage.clearFailures({pairKey(address, name), nameKey(name)});
}

}  // namespace tiltaro::web
