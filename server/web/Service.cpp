/*
 * Answers one decoded form by its script name and turns failures into replies. handle() first asks
 * quickReply(), which settles unknown scripts, wrong tokens, bad fields and cached switches, then
 * lets guarded() run the member function found in handlers(). The room service's calls have their
 * own table and token but end in guarded() as well. Handlers reach the shared hasher through
 * hash() and verify(), and report refusals by throwing HttpError. For sessions and devices,
 * storage is given digests while the client gets the tokens themselves.
 */
#include "Service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "AddressPrefix.h"
#include "Crypto.h"
#include "Log.h"
#include "Validation.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro::web {

// Refuses a missing field only; an empty value passes and is the caller's to judge. The reference
// points into the form and is valid no longer than it.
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

namespace {

// A setting of 0 or less means one worker per hardware thread. hardware_concurrency() may return 0
// when it cannot tell, hence the minimum of 1.
int hashWorkers(const Settings& s) {
    return s.limits.concurrentHashes > 0
               ? s.limits.concurrentHashes
               : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here: m_hasher
// must stay declared above m_dummyHash, which is made with it. The dummy hash comes from a random
// credential that is not kept. An empty `clock` is replaced by the system clock in Unix seconds.
Service::Service(const Settings& settings, Storage& storage, Mailer& mailer, UnixClock clock)
    : m_settings(settings),
      m_storage(storage),
      m_mailer(mailer),
      m_clock(clock ? std::move(clock) : UnixClock([] {
          return std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      })),
      m_throttle(storage, settings.limits),
      m_hasher(settings.hashCost, hashWorkers(settings),
               settings.limits.hashQueue > 0
                   ? settings.limits.hashQueue
                   : defaultHashQueue(hashWorkers(settings), workerThreads(settings))),
      m_hashingClients(settings.limits.hashesPerClient),
      m_lists(std::chrono::milliseconds(settings.limits.listsCacheMillis)),
      m_ranks(storage, std::chrono::milliseconds(settings.limits.ranksCacheMillis)),
      m_dummyHash(m_hasher.hash(randomSessionCredential()).value_or("")),
      m_roomProofs(RoomProofSigner::fromSeedHex(settings.roomProofKey)),
      m_wrongServiceTokens({5, 1, 300, 3600}, 100'000) {}

namespace {

FairLane laneOf(const ServiceRequest& r, bool first) {
    return {first, addressPrefix(r.clientAddress), r.clientAddress};
}

}  // namespace

std::string Service::hash(std::string_view secret, const ServiceRequest& r, bool first) {
    auto result = m_hasher.hash(secret, laneOf(r, first));
    if (!result) throw HttpError{503, "the service is busy, please try again in a moment"};
    return *result;
}

// False means a wrong secret, while a full queue throws. Callers count a false as a failed login
// or reset try, so a busy service must not be reported that way.
bool Service::verify(const std::string& storedHash, std::string_view secret,
                     const ServiceRequest& r, bool first) {
    auto result = m_hasher.verify(storedHash, secret, laneOf(r, first));
    if (!result) throw HttpError{503, "the service is busy, please try again in a moment"};
    return *result;
}

// Built once, at the first call. A script that is not listed here gets a 404. A new one that
// hashes belongs in hashes() as well, or the limit per client passes it by.
const std::unordered_map<std::string_view, Service::Handler>& Service::handlers() {
    namespace x = webapi;
    static const std::unordered_map<std::string_view, Handler> table = {
        {x::kGetUser.script, &Service::getUser},
        {x::kRegister.script, &Service::registerAccount},
        {x::kSystemStatus.script, &Service::getSystemVars},
        {x::kPasswordResetMail.script, &Service::passResetMail},
        {x::kPasswordReset.script, &Service::passResetAction},
        {x::kStoreMatch.script, &Service::storeMatch},
        {x::kStoreFriendlyMatch.script, &Service::storeFriendlyMatch},
        {x::kIncreaseRating.script, &Service::increaseRating},
        {x::kQualify.script, &Service::qualify},
        {x::kDrop.script, &Service::drop},
        {x::kLeagueList.script, &Service::getLeague},
        {x::kCountryList.script, &Service::getCountryList},
        {x::kGlobalList.script, &Service::getGlobalList},
        {x::kChangePassword.script, &Service::changePassword},
        {x::kChangeSkin.script, &Service::changeSkin},
        {x::kGetSkin.script, &Service::getSkin},
        {x::kChangeCountry.script, &Service::changeCountry},
        {x::kSetMatchTutored.script, &Service::setMatchTutored},
        {x::kSetTutored.script, &Service::setTutored},
        {x::kSetRated.script, &Service::setRated},
        {x::kVersionCheck.script, &Service::versionCheck},
        {x::kLogout.script, &Service::logout},
        {x::kRoomProof.script, &Service::roomProof},
    };
    return table;
}

// Kept apart from handlers() so that the game's form token opens none of these calls: handle()
// looks in the other table alone.
const std::unordered_map<std::string_view, Service::Handler>& Service::serviceCalls() {
    static const std::unordered_map<std::string_view, Handler> table = {
        {"ticket", &Service::fileTicket},
    };
    return table;
}

bool Service::knowsScript(std::string_view script) { return handlers().count(script) != 0; }
bool Service::knowsServiceCall(std::string_view call) { return serviceCalls().count(call) != 0; }

namespace {

// The longest value each field may have; nothing longer is read, counted or stored.
std::size_t fieldCap(std::string_view name) {
    // Lengths are in bytes: a cap of 64 holds 64 ASCII letters but only 32 two-byte ones such as
    // "é".
    static const std::unordered_map<std::string_view, std::size_t> caps = {
        {"username", 64}, {"password", 128}, {"pass", 128},   {"email", 254},
        {"country", 64},  {"phrase", 16},    {"session", 64}, {"device", 64},
        {"token", 64},    {"skin", 4},       {"match", 64},   {"kind", 16},
    };
    auto it = caps.find(name);
    return it != caps.end() ? it->second : 32;  // ids, numbers and fields we do not read
}

}  // namespace

std::optional<Reply> Service::refusal(const ServiceRequest& r) const {
    const Form& form = r.form;
    for (const auto& [name, value] : form) {
        // A NUL is valid UTF-8, so it needs its own search. This test comes before the length
        // test, which repeats the field's name in its reply.
        if (!isValidUtf8(name) || !isValidUtf8(value) || value.find('\0') != std::string::npos) {
            log::warning(r.script + ": refused, a field is not UTF-8 text");
            return Reply{400, "form fields must be UTF-8 text"};
        }
        if (name.size() > 32 || value.size() > fieldCap(name)) {
            log::warning(r.script + ": refused, an overlong field");
            return Reply{400, "the field \"" + name.substr(0, 32) + "\" is too long (at most " +
                                  std::to_string(fieldCap(name)) + " characters)"};
        }
    }
    return std::nullopt;
}

// An empty result means that the handler must still run. The token is checked before the fields
// and the cached switches, so a sender without it learns nothing but whether the script exists.
std::optional<Reply> Service::quickReply(const ServiceRequest& r) {
    if (!knowsScript(r.script)) return Reply{404, "unknown script"};
    auto token = r.form.find(std::string(webapi::kTokenField));
    if (token == r.form.end() || !equalConstantTime(token->second, m_settings.token)) {
        log::warning(r.script + ": refused, wrong or missing token");
        return Reply{403, "wrong token"};
    }
    if (auto refused = refusal(r)) return refused;
    if (r.script == webapi::kSystemStatus.script) return cachedSwitches();
    return std::nullopt;
}

// With another database each script is left to the workers. A script added here must neither hash
// nor wait, since that would hold up the other requests on the loop.
bool Service::runsOnEventLoop(std::string_view script) const {
    if (m_settings.database != DatabaseKind::Sqlite) return false;
    namespace x = webapi;
    return script == x::kLeagueList.script || script == x::kGlobalList.script ||
           script == x::kGetSkin.script || script == x::kSystemStatus.script ||
           script == x::kVersionCheck.script;
}

Reply Service::handle(const ServiceRequest& r) {
    if (auto quick = quickReply(r)) return *quick;
    // at() cannot throw, because quickReply() has already answered unknown scripts.
    return guarded(r, handlers().at(r.script));
}

Reply Service::handleServiceCall(const ServiceRequest& r, std::string_view authorization) {
    auto it = serviceCalls().find(r.script);
    if (it == serviceCalls().end()) return Reply{404, "unknown call"};
    // Must come before the token comparison: with no token configured, a bare "Bearer " would
    // otherwise equal it.
    if (m_settings.serviceToken.empty())
        return Reply{404, "the room service's calls are not enabled here"};
    // Every five wrong tokens pause that address, each pause twice the last (up to 5 min);
    // the log hears of each pause, not of each guess.
    std::int64_t now = m_clock();
    // Asked before the token is looked at, so during a pause the right token is refused too. With
    // until 1060 and now 1000 the reply says 60 seconds.
    if (std::int64_t until = m_wrongServiceTokens.blockedUntil(r.clientAddress); until > now)
        return Reply{
            429, "too many wrong service tokens, wait " + std::to_string(until - now) + " seconds"};
    constexpr std::string_view kBearer = "Bearer ";
    // A header shorter than the prefix just compares unequal. The second substr() runs only after
    // the prefix has matched, so its start is within the text.
    if (authorization.substr(0, kBearer.size()) != kBearer ||
        !equalConstantTime(authorization.substr(kBearer.size()), m_settings.serviceToken)) {
        if (m_wrongServiceTokens.countFailure(r.clientAddress, now))
            log::warning("service calls: wrong service tokens from " + r.clientAddress +
                         "; that address waits");
        return Reply{403, "wrong service token"};
    }
    if (auto refused = refusal(r)) return *refused;
    return guarded(r, it->second);
}

bool Service::hashes(std::string_view script) {
    namespace x = webapi;
    return script == x::kGetUser.script || script == x::kRegister.script ||
           script == x::kPasswordResetMail.script || script == x::kPasswordReset.script ||
           script == x::kChangePassword.script;
}

Reply Service::guarded(const ServiceRequest& r, Handler handler) {
    const std::string& script = r.script;
    try {
        // Held until the handler has returned or thrown, so a client's place stays taken for the
        // whole request and not just while the hash runs.
        auto pass = hashes(script) ? m_hashingClients.enter(r.clientAddress) : std::nullopt;
        // An empty pass has two meanings, no hashing or no place left, so the script is asked
        // about again.
        if (hashes(script) && !pass)
            throw HttpError{
                503, "too many requests from this address at once, please try again in a moment"};
        return (this->*handler)(r);
    } catch (const HttpError& e) {
        // HttpError does not derive from std::exception, so the last clause would not catch it.
        // Its message goes to the client word for word and must be written for the player.
        log::warning(std::string(script) + ": refused (" + std::to_string(e.status) +
                     "): " + e.message);
        return Reply{e.status, e.message};
    } catch (const StorageError& e) {
        // The cause goes to the log alone; the client gets a fixed sentence.
        log::error(std::string(script) + ": storage failure: " + e.what());
        return Reply{503, "the service is unavailable, please try again later"};
    } catch (const std::exception& e) {
        log::error(std::string(script) + ": failure: " + e.what());
        return Reply{500, "internal error"};
    }
}

bool Service::sessionIsValid(std::int64_t playerId, const std::string& session) {
    if (session.empty() || playerId == 0) return false;
    const auto& l = m_settings.limits;
    // The last value is a tenth of the idle time but at most 300 seconds: 1800 idle seconds give
    // 180, 86400 give 300.
    SessionRules rules{m_clock(), l.sessionIdleSeconds, l.sessionLifetimeSeconds,
                       std::min<std::int64_t>(300, l.sessionIdleSeconds / 10)};
    return m_storage.sessionBelongsTo(playerId, secretDigest(session), rules);
}

// Handlers should act on the id returned here, not on one they read themselves. A malformed id
// gives 400, while a missing session, a wrong one and an unknown player share one 403. An id of 0
// gets through integerField() but is refused by sessionIsValid().
std::int64_t Service::authorisedPlayer(const Form& f, const char* idField) {
    std::int64_t id = integerField(f, idField, 0, INT64_MAX);
    auto session = f.find("session");
    if (session == f.end() || !sessionIsValid(id, session->second))
        throw HttpError{403, "this request needs the session of the player it names"};
    return id;
}

namespace {

// Device tokens are ours: 43 characters of base64url.
const std::string* deviceToken(const Form& f) {
    auto it = f.find("device");
    // 43 characters are 32 bytes in base64url without padding. Text of another length or alphabet
    // counts as no token, not as an error, so the request goes on as from an unknown device.
    if (it == f.end() || it->second.size() != 43) return nullptr;
    // The cast matters: isalnum() is undefined for negative values, which a plain char may hold
    // for bytes above 0x7f.
    for (char c : it->second)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return nullptr;
    return &it->second;
}

}  // namespace

std::string Service::knownDevice(const Form& f, std::int64_t playerId) {
    const std::string* token = deviceToken(f);
    if (!token) return {};
    std::string digest = secretDigest(*token);
    return m_storage.deviceKnown(playerId, digest) ? digest : std::string();
}

// Call it only once the player has proved who it is, since a known device hashes ahead of others
// and is counted separately for wrong reset codes. A well-formed token is kept even if this
// account has not seen it, so one device can use the same token for several accounts.
std::string Service::rememberDevice(const Form& f, std::int64_t playerId) {
    const std::string* sent = deviceToken(f);
    std::string token = sent ? *sent : randomSessionCredential();
    m_storage.rememberDevice(playerId, secretDigest(token), m_clock(),
                             m_settings.limits.devicesPerPlayer);
    return token;
}

// The returned text is the one chance to hand the credential over, as storage receives its digest
// and cannot give it back.
std::string Service::newSession(std::int64_t playerId) {
    std::string session = randomSessionCredential();
    m_storage.addSession(playerId, secretDigest(session), m_clock(),
                         m_settings.limits.sessionsPerPlayer);
    return session;
}

}  // namespace tiltaro::web
