// The 21 endpoints, independent of the HTTP transport: one decoded form in,
// one reply out. Every reply that reports success is sent after its commit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ClientGate.h"
#include "FailureMemory.h"
#include "Form.h"
#include "ListCache.h"
#include "LoginThrottle.h"
#include "Mailer.h"
#include "PasswordHasher.h"
#include "RankIndex.h"
#include "RoomProof.h"
#include "Settings.h"
#include "Storage.h"

namespace tiltaro::web {

struct Reply {
    int status = 200;
    std::string body;
    bool json = false;
    // Above 0: nothing is answered yet; run the same request again after this many ms.
    int retryAfterMillis = 0;
};

struct ServiceRequest {
    std::string script;  // the name after the base path, such as "getuser.php"
    Form form;
    std::string clientAddress;  // the client's IP address, as the per-client limits count it
    int attempt = 0;            // how often this request has been run again after a retry reply
};

class Service {
public:
    using UnixClock = std::function<std::int64_t()>;
    Service(const Settings& settings, Storage& storage, Mailer& mailer, UnixClock clock = {});

    static bool knowsScript(std::string_view script);
    static bool knowsServiceCall(std::string_view call);
    // Runs on a storage worker.
    Reply handle(const ServiceRequest& request);
    // The answers that need no storage (cached switches, refusals), on the event loop.
    std::optional<Reply> quickReply(const ServiceRequest& request);
    // Short reads of a bounded size from SQLite, which answers them from memory
    // in microseconds, run on the event loop too: a hand-over to a worker and
    // back would cost more than the read.
    bool runsOnEventLoop(std::string_view script) const;
    std::uint64_t hashesRun() const { return m_hasher.runs(); }
    // The room service's calls; `authorization` is the request's Authorization header.
    Reply handleServiceCall(const ServiceRequest& request, std::string_view authorization);

private:
    using Handler = Reply (Service::*)(const ServiceRequest&);
    static const std::unordered_map<std::string_view, Handler>& handlers();
    static const std::unordered_map<std::string_view, Handler>& serviceCalls();
    std::optional<Reply> refusal(const ServiceRequest& request) const;
    Reply guarded(const ServiceRequest& request, Handler handler);
    static bool hashes(std::string_view script);

    // Accounts and password reset.
    Reply getUser(const ServiceRequest& r);
    Reply registerAccount(const ServiceRequest& r);
    Reply passResetMail(const ServiceRequest& r);
    Reply passResetAction(const ServiceRequest& r);
    std::vector<std::pair<std::string, FailureRule>> resetKeys(
        const std::string& email, const std::string& address, const std::string& knownDevice) const;
    // Matches, leagues and lists.
    Reply storeMatch(const ServiceRequest& r);
    Reply storeFriendlyMatch(const ServiceRequest& r);
    Reply increaseRating(const ServiceRequest& r);
    Reply qualify(const ServiceRequest& r);
    Reply drop(const ServiceRequest& r);
    Reply getLeague(const ServiceRequest& r);
    Reply getCountryList(const ServiceRequest& r);
    Reply getGlobalList(const ServiceRequest& r);
    // Profile, flags and the system switches.
    Reply changePassword(const ServiceRequest& r);
    Reply changeSkin(const ServiceRequest& r);
    Reply getSkin(const ServiceRequest& r);
    Reply changeCountry(const ServiceRequest& r);
    Reply setMatchTutored(const ServiceRequest& r);
    Reply setTutored(const ServiceRequest& r);
    Reply setRated(const ServiceRequest& r);
    Reply getSystemVars(const ServiceRequest& r);
    std::optional<Reply> cachedSwitches();
    Reply versionCheck(const ServiceRequest& r);
    Reply logout(const ServiceRequest& r);
    Reply roomProof(const ServiceRequest& r);
    // The room service's calls.
    Reply fileTicket(const ServiceRequest& r);

    Reply recordMatch(const Form& f, bool friendly);
    Reply moveLeague(const Form& f, bool up);
    Reply setFlag(const Form& f, PlayerFlag flag);
    // The id named by `idField` once the form's "session" proves it is the sender.
    std::int64_t authorisedPlayer(const Form& f, const char* idField);
    bool sessionIsValid(std::int64_t playerId, const std::string& session);
    std::string newSession(std::int64_t playerId);
    // Digest of the form's "device" token when the account knows that device; else empty.
    std::string knownDevice(const Form& f, std::int64_t playerId);
    // The form's device token, or a new one when it brings none; remembered for the account.
    std::string rememberDevice(const Form& f, std::int64_t playerId);
    // argon2id on a bounded set of reused buffers; throws HttpError 503 when the queue is full.
    // `first`: for a signed-in player or a known device, which hash before everyone else.
    std::string hash(std::string_view secret, const ServiceRequest& r, bool first);
    bool verify(const std::string& storedHash, std::string_view secret, const ServiceRequest& r,
                bool first);

    Settings m_settings;
    Storage& m_storage;
    Mailer& m_mailer;
    UnixClock m_clock;
    LoginThrottle m_throttle;
    PasswordHasher m_hasher;
    ClientGate m_hashingClients;
    ListCache m_lists;
    RankIndex m_ranks;
    // The system-status reply is asked for at every menu start; it is cached briefly.
    std::mutex m_switchesMutex;
    std::string m_switchesReply;
    std::chrono::steady_clock::time_point m_switchesAt{};
    std::string m_dummyHash;  // verified for unknown names so both paths cost the same
    std::optional<RoomProofSigner> m_roomProofs;
    FailureMemory m_wrongServiceTokens;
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
