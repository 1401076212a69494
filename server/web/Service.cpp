#include "Service.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Crypto.h"
#include "Log.h"
#include "Validation.h"

namespace tiltaro::web {

const std::string& requiredField(const Form& f, const char* name) {
    auto it = f.find(name);
    if (it == f.end()) throw HttpError{400, std::string("missing field \"") + name + "\""};
    return it->second;
}

std::int64_t integerField(const Form& f, const char* name, std::int64_t min, std::int64_t max) {
    auto value = parseInteger(requiredField(f, name), min, max);
    if (!value)
        throw HttpError{400, std::string("field \"") + name + "\" must be a whole number from " +
                                 std::to_string(min) + " to " + std::to_string(max)};
    return *value;
}

Reply textReply(std::string body) { return Reply{200, std::move(body), false}; }
Reply jsonReply(std::string body) { return Reply{200, std::move(body), true}; }

Service::Service(const Settings& settings, Storage& storage, Mailer& mailer, UnixClock clock)
    : m_settings(settings),
      m_storage(storage),
      m_mailer(mailer),
      m_clock(clock ? std::move(clock)
                    : UnixClock([] {
                          return std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                              .count();
                      })),
      m_throttle(settings.limits.loginFailuresBeforeLock, std::chrono::seconds(settings.limits.loginLockSeconds),
                 std::chrono::seconds(settings.limits.loginLockMaxSeconds)),
      m_hashSlots(std::clamp<std::ptrdiff_t>(
          settings.limits.concurrentHashes > 0 ? settings.limits.concurrentHashes
                                               : static_cast<std::ptrdiff_t>(std::thread::hardware_concurrency()),
          1, 4096)),
      m_dummyHash(hashSecret(randomSessionCredential(), settings.hashCost).value_or("")) {}

std::optional<std::string> Service::hash(std::string_view secret) {
    m_hashSlots.acquire();
    auto result = hashSecret(secret, m_settings.hashCost);
    m_hashSlots.release();
    return result;
}

bool Service::verify(const std::string& storedHash, std::string_view secret) {
    m_hashSlots.acquire();
    bool ok = verifySecret(storedHash, secret);
    m_hashSlots.release();
    return ok;
}

const std::unordered_map<std::string_view, Service::Handler>& Service::handlers() {
    static const std::unordered_map<std::string_view, Handler> table = {
        {"getuser.php", &Service::getUser},
        {"register.php", &Service::registerAccount},
        {"getsystemvars.php", &Service::getSystemVars},
        {"passresetmail.php", &Service::passResetMail},
        {"passresetaction.php", &Service::passResetAction},
        {"storematch.php", &Service::storeMatch},
        {"storefriendlymatch.php", &Service::storeFriendlyMatch},
        {"increaserating.php", &Service::increaseRating},
        {"qualify.php", &Service::qualify},
        {"drop.php", &Service::drop},
        {"getleague.php", &Service::getLeague},
        {"getcountrylist.php", &Service::getCountryList},
        {"getgloballist.php", &Service::getGlobalList},
        {"changepassword.php", &Service::changePassword},
        {"changeskin.php", &Service::changeSkin},
        {"getskin.php", &Service::getSkin},
        {"changecountry.php", &Service::changeCountry},
        {"setmatchtutored.php", &Service::setMatchTutored},
        {"settutored.php", &Service::setTutored},
        {"setrated.php", &Service::setRated},
        {"versioncheck.php", &Service::versionCheck},
    };
    return table;
}

bool Service::knowsScript(std::string_view script) { return handlers().count(script) != 0; }

Reply Service::handle(std::string_view script, const Form& form) {
    auto it = handlers().find(script);
    if (it == handlers().end()) return Reply{404, "unknown script"};
    auto token = form.find("token");
    if (token == form.end() || !equalConstantTime(token->second, m_settings.token)) {
        log::warning(std::string(script) + ": refused, wrong or missing token");
        return Reply{403, "wrong token"};
    }
    for (const auto& [name, value] : form) {
        if (!isValidUtf8(name) || !isValidUtf8(value) || value.find('\0') != std::string::npos) {
            log::warning(std::string(script) + ": refused, a field is not UTF-8 text");
            return Reply{400, "form fields must be UTF-8 text"};
        }
    }
    try {
        return (this->*(it->second))(form);
    } catch (const HttpError& e) {
        log::warning(std::string(script) + ": refused (" + std::to_string(e.status) + "): " + e.message);
        return Reply{e.status, e.message};
    } catch (const StorageError& e) {
        log::error(std::string(script) + ": storage failure: " + e.what());
        return Reply{503, "the service is unavailable, please try again later"};
    } catch (const std::exception& e) {
        log::error(std::string(script) + ": failure: " + e.what());
        return Reply{500, "internal error"};
    }
}

std::int64_t Service::authorisedPlayer(const Form& f, const char* idField) {
    std::int64_t id = integerField(f, idField, 0, INT64_MAX);
    auto session = f.find("session");
    if (session == f.end() || session->second.empty() || id == 0 ||
        !m_storage.sessionBelongsTo(id, secretDigest(session->second)))
        throw HttpError{403, "this request needs the session of the player it names"};
    return id;
}

std::string Service::newSession(std::int64_t playerId) {
    std::string session = randomSessionCredential();
    m_storage.addSession(playerId, secretDigest(session), m_clock(), m_settings.limits.sessionsPerPlayer);
    return session;
}

}  // namespace tiltaro::web
