/*
 * Turns a login attempt into the counter keys it touches and leaves the counting and timing to
 * Storage. keys() is the one place that picks them, so waitSeconds() and recordFailure() work on
 * the same set. The object itself keeps just the rules. A caller asks waitSeconds() before trying
 * the password and reports the outcome afterwards.
 */
#include "LoginThrottle.h"

#include <algorithm>

#include "AddressPrefix.h"
#include "Log.h"
#include "Validation.h"

namespace tiltaro::web {
namespace {

constexpr std::int64_t kDay = 86400;

// Case-folded, so that a name typed in upper or lower case shares one counter.
std::string nameKey(const std::string& name) { return "n:" + foldCase(name); }

}  // namespace

LoginThrottle::LoginThrottle(Storage& storage, const LimitSettings& l)
    : m_storage(storage),
      m_device{l.loginFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, kDay},
      m_pair{l.loginFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, kDay},
      m_address{l.loginAddressFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, kDay},
      m_prefix{l.loginPrefixFailuresBeforeLock, l.loginLockSeconds, l.loginLockMaxSeconds, kDay},
      m_name{l.loginNameFailuresBeforeLock, l.loginNameLockSeconds, l.loginNameLockMaxSeconds,
             kDay} {}

std::vector<std::pair<std::string, FailureRule>> LoginThrottle::keys(
    const LoginOrigin& o, const std::string& name) const {
    // The device key, or the one for address and name, must come first: recordSuccess() clears the
    // front key alone.
    if (!o.knownDevice.empty()) return {{"d:" + o.knownDevice, m_device}};
    return {{"p:" + o.address + "|" + foldCase(name), m_pair},
            {"a:" + o.address, m_address},
            {"x:" + addressPrefix(o.address), m_prefix},
            {nameKey(name), m_name}};
}

std::int64_t LoginThrottle::waitSeconds(const LoginOrigin& origin, const std::string& name,
                                        std::int64_t now) {
    std::vector<std::string> names;
    for (auto& [key, rule] : keys(origin, name)) names.push_back(key);
    // A pause until 1030 gives 30 at time 1000; one that ended at 990 gives -10, raised to 0.
    return std::max<std::int64_t>(0, m_storage.blockedUntil(names) - now);
}

void LoginThrottle::recordFailure(const LoginOrigin& origin, const std::string& name,
                                  std::int64_t now) {
    m_storage.countFailure(keys(origin, name), now);
    // Asks for the name's key alone, since a pause on another key says nothing about the name.
    if (origin.knownDevice.empty() && m_storage.blockedUntil({nameKey(name)}) > now)
        log::warning(
            "getuser.php: a name is paused for unknown devices after failed logins "
            "from many addresses");
}

// The name's count stays: a success says nothing about the guessers elsewhere.
void LoginThrottle::recordSuccess(const LoginOrigin& origin, const std::string& name) {
    m_storage.clearFailures({keys(origin, name).front().first});
}

}  // namespace tiltaro::web
