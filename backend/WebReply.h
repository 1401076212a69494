// How one exchange with tiltaro-web ended, told apart the way the player needs it: the service
// answered (yes or no), or it could not be reached in one of several ways that say nothing about
// the account.
#pragma once

#include <optional>
#include <string>

#include "backend/Records.h"
#include "platform/http/HttpClient.h"
#include "protocol/web/Exchanges.h"

namespace tiltaro::backend {

enum class WebOutcome {
    Ok,          // answered 2xx, and a record reply was that record
    Refused,     // the service said no: "status" "0" in a player record, or a 4xx with its reason
    Offline,     // no connection: no network, name or TLS failure, refused or dropped connection
    Busy,        // 503 or 429: the service asks to come back later
    Broken,      // another 5xx: the service failed
    Unreadable,  // answered 2xx with a body that is not the record (a captive portal, a proxy page)
    NoAnswer,    // nothing came within the wait the exchange was given
};

struct WebReply {
    WebOutcome outcome = WebOutcome::Ok;
    long httpStatus = 0;
    std::string body;
    // For the player: the service's own reason when it gave one, otherwise a short text of ours.
    std::string message;
    // For the log: the HTTP client's error text, or why a body was unreadable.
    std::string detail;
    // The record of a record reply, filled when the outcome is Ok (and for a refused player).
    std::optional<Player> player;
    std::optional<TopList> list;
    std::optional<SystemStatus> systemStatus;
    std::optional<Versions> versions;

    bool ok() const { return outcome == WebOutcome::Ok; }
    // The service itself answered and judged the request; otherwise the account was not judged.
    bool answered() const { return outcome == WebOutcome::Ok || outcome == WebOutcome::Refused; }
};

// What one HTTP result means for an exchange whose reply is of this kind.
WebReply readWebReply(const HttpResult& result, webapi::ReplyKind kind);
// The reply of an exchange that got nothing back within its wait.
WebReply noAnswerReply();
// The short text the player is shown for each way of not reaching the service.
std::string outcomeMessage(WebOutcome outcome);
// Its name for the log: "offline", "busy", ...
const char* outcomeName(WebOutcome outcome);

}  // namespace tiltaro::backend
