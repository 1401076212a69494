// The 21 endpoints, independent of the HTTP transport: one decoded form in,
// one reply out. Every reply that reports success is sent after its commit.
#pragma once

#include <cstdint>
#include <chrono>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Form.h"
#include "LoginThrottle.h"
#include "Mailer.h"
#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

struct Reply {
    int status = 200;
    std::string body;
    bool json = false;
};

class Service {
public:
    using UnixClock = std::function<std::int64_t()>;
    Service(const Settings& settings, Storage& storage, Mailer& mailer, UnixClock clock = {});

    static bool knowsScript(std::string_view script);
    // `script` is the name after the base path, such as "getuser.php".
    Reply handle(std::string_view script, const Form& form);

private:
    using Handler = Reply (Service::*)(const Form&);
    static const std::unordered_map<std::string_view, Handler>& handlers();

    // Accounts and password reset.
    Reply getUser(const Form& f);
    Reply registerAccount(const Form& f);
    Reply passResetMail(const Form& f);
    Reply passResetAction(const Form& f);
    // Matches, leagues and lists.
    Reply storeMatch(const Form& f);
    Reply storeFriendlyMatch(const Form& f);
    Reply increaseRating(const Form& f);
    Reply qualify(const Form& f);
    Reply drop(const Form& f);
    Reply getLeague(const Form& f);
    Reply getCountryList(const Form& f);
    Reply getGlobalList(const Form& f);
    // Profile, flags and the system switches.
    Reply changePassword(const Form& f);
    Reply changeSkin(const Form& f);
    Reply getSkin(const Form& f);
    Reply changeCountry(const Form& f);
    Reply setMatchTutored(const Form& f);
    Reply setTutored(const Form& f);
    Reply setRated(const Form& f);
    Reply getSystemVars(const Form& f);
    Reply versionCheck(const Form& f);

    Reply recordMatch(const Form& f, bool friendly);
    Reply moveLeague(const Form& f, bool up);
    Reply setFlag(const Form& f, PlayerFlag flag);
    // The id named by `idField` once the form's "session" proves it is the sender.
    std::int64_t authorisedPlayer(const Form& f, const char* idField);
    std::string newSession(std::int64_t playerId);
    // argon2id behind a gate, so a login storm cannot take all memory.
    std::optional<std::string> hash(std::string_view secret);
    bool verify(const std::string& storedHash, std::string_view secret);

    Settings m_settings;
    Storage& m_storage;
    Mailer& m_mailer;
    UnixClock m_clock;
    LoginThrottle m_throttle;
    std::counting_semaphore<4096> m_hashSlots;
    // The system-status reply is asked for at every menu start; it is cached briefly.
    std::mutex m_switchesMutex;
    std::string m_switchesReply;
    std::chrono::steady_clock::time_point m_switchesAt{};
    std::string m_dummyHash;  // verified for unknown names so both paths cost the same
};

// Thrown by the form helpers and caught in Service::handle.
struct HttpError {
    int status;
    std::string message;
};

const std::string& requiredField(const Form& f, const char* name);
std::int64_t integerField(const Form& f, const char* name, std::int64_t min, std::int64_t max);
Reply textReply(std::string body);
Reply jsonReply(std::string body);

}  // namespace tiltaro::web
