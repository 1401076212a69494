/*
 * Sends web requests and gives each caller at most one reply. send() files a request in pending_
 * under a fresh id, post() puts it on the wire, and finish() finds it again by that id; update()
 * ends those past their deadline, so a late answer finds nothing. A 403 can park a request in
 * awaitingSession_ while a single login renews the session, after which renewed() resends or fails
 * the parked ones. Replies leave through deliver(), which stores new session and device values
 * before running the callback.
 */
#include "backend/BackendClient.h"

#include "backend/BackendRequest.h"
#include "backend/MenuController.h"
#include "core/ProfileStore.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

BackendClient& BackendClient::of(AppContext& app) {
    if (BackendClient* client = app.instance<BackendClient>()) return *client;
    GameObject& object = app.createObject("BackendClient");
    app.dontDestroyOnLoad(object);
    BackendClient& client = object.addComponent<BackendClient>();
    app.setInstance(&client);
    return client;
}

void BackendClient::onDestroy() {
    // Clears the registration only if it is this object's own, so a newer client is left in place.
    if (app().instance<BackendClient>() == this) app().setInstance<BackendClient>(nullptr);
}

void BackendClient::send(const webapi::ExchangeView& exchange, std::vector<std::string> values,
                         std::weak_ptr<void> owner, Done done, float waitSeconds) {
    const uint64_t id = nextId_++;
    // Taken before the owner is moved away. deliver() needs the flag because an owner that was
    // never given also reads as expired.
    const bool owned = isBoundOwner(owner);
    // 0 means no limit. Otherwise the wait counts in unscaled time: 10 s asked for at 42 gives 52.
    const double deadline = waitSeconds > 0 ? app().time().unscaledTime + waitSeconds : 0.0;
    auto [it, added] =
        pending_.emplace(id, Pending{exchange, std::move(values), false, std::move(owner), owned,
                                     std::move(done), deadline});
    post(id, it->second);
}

// The form reads the stored session when it is built: a resend carries the new one.
void BackendClient::post(uint64_t id, const Pending& pending) {
    AppContext& a = app();
    sendExchange(a, endpointFromVars(a), pending.exchange, pending.values, gameObject().lifeToken(),
                 [this, id](const HttpResult& r) { finish(id, r); });
}

void BackendClient::finish(uint64_t id, const HttpResult& result) {
    auto it = pending_.find(id);
    // Already ended by its wait.
    if (it == pending_.end()) return;
    if (needsNewSession(it->second, result)) {
        // The entry stays in pending_, so its deadline keeps running and update() can still end it
        // during the login.
        awaitingSession_.push_back(id);
        if (!renewing_) renewSession();
        return;
    }
    // Taken out of the table before the callback runs, since that may send again and change the
    // table.
    Pending pending = std::move(it->second);
    pending_.erase(it);
    const WebReply reply = readWebReply(result, pending.exchange.reply);
    deliver(pending, reply);
}

bool BackendClient::needsNewSession(const Pending& pending, const HttpResult& result) const {
    // A request is resent only once. A second 403 goes to the caller, which keeps a refused
    // session from looping.
    return result.status == 403 && pending.exchange.carriesSession && !pending.resent &&
           core::profile::hasStoredLogin(app().prefs(), app().credentials());
}

void BackendClient::renewSession() {
    AppContext& a = app();
    // Set before sending, so further 403 replies only join the queue instead of starting another
    // login.
    renewing_ = true;
    log().info("Session expired; logging in again.");
    // No owner is bound, so deliver() does not drop the reply, and the wait lets update() report a
    // missing answer. Either way renewed() runs and the queue is released.
    send(
        webapi::kGetUser,
        {a.prefs().getString("username"), core::profile::readPassword(a.credentials()).value_or(""),
         deviceToken()},
        {}, [this](const WebReply& login) { renewed(login); }, kScreenWait);
}

void BackendClient::renewed(const WebReply& login) {
    AppContext& a = app();
    renewing_ = false;
    // Only a refusal that carries player data counts as a wrong login; after other failures, such
    // as no answer, the stored login is kept.
    const bool wrongLogin = login.outcome == WebOutcome::Refused && login.player;
    // The password was changed elsewhere: this login is no good any more.
    if (wrongLogin) {
        core::profile::forgetFailedLogin(a.prefs(), a.credentials());
        if (MenuController* menu = MenuController::Instance(a)) menu->loginNoLongerValid();
    }
    // Emptied before the loop, because callbacks run below may send requests that get parked in
    // turn.
    std::vector<uint64_t> waiting = std::move(awaitingSession_);
    awaitingSession_.clear();
    for (uint64_t id : waiting) {
        auto it = pending_.find(id);
        if (it == pending_.end()) continue;
        // deliver() has stored the new session by now, so the form that post() builds picks it up.
        if (login.ok()) {
            it->second.resent = true;
            post(id, it->second);
            continue;
        }
        Pending pending = std::move(it->second);
        pending_.erase(it);
        WebReply failed = login;
        failed.player.reset();
        if (wrongLogin) failed.message = "Please log in again: your password was changed.";
        deliver(pending, failed);
    }
}

// Every failure is logged here once, with the client's own error text; callers only act on it.
void BackendClient::logFailure(std::string_view script, const WebReply& reply) {
    if (reply.ok()) return;
    const std::string line = std::string(script) + ": " + outcomeName(reply.outcome) + ": " +
                             (reply.detail.empty() ? reply.message : reply.detail);
    if (reply.outcome == WebOutcome::Refused)
        log().warning(line);
    else
        log().error(line);
}

std::string BackendClient::deviceToken() {
    return app().credentials().readSecret(webapi::kDeviceField).value_or("");
}

// A reply nobody waits for any more is neither handled nor logged.
void BackendClient::deliver(const Pending& pending, const WebReply& reply) {
    if (pending.owned && pending.owner.expired()) return;
    logFailure(pending.exchange.script, reply);
    // Kept for the requests that name this player from now on.
    if (reply.ok() && reply.player && !reply.player->session.empty())
        app().credentials().storeSecret(core::profile::kSessionSecret, reply.player->session);
    if (reply.ok() && reply.player && !reply.player->device.empty())
        app().credentials().storeSecret(webapi::kDeviceField, reply.player->device);
    if (pending.done) pending.done(reply);
}

void BackendClient::update() {
    const double now = app().time().unscaledTime;
    // Overdue requests are collected first and delivered after the loop, since a callback that
    // sends would change the table while it is being walked.
    std::vector<Pending> overdue;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.deadline > 0 && now + 1e-9 >= it->second.deadline) {
            overdue.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may send again; the table is settled by now.
    for (const Pending& p : overdue) deliver(p, noAnswerReply());
}

void BackendClient::storeResult(const webapi::Exchange<5>& exchange,
                                const std::array<std::string, 5>& values) {
    AppContext& a = app();
    send(exchange, values, {}, [&a](const WebReply& r) {
        if (!r.ok()) {
            return;
        }
        a.log().info("Match Stored.");
    });
}

void BackendClient::storeMatch(std::string player1, std::string player2, std::string winner,
                               std::string player1_score, std::string player2_score) {
    storeResult(webapi::kStoreMatch, {std::move(player1), std::move(player2), std::move(winner),
                                      std::move(player1_score), std::move(player2_score)});
}

void BackendClient::storeFriendlyMatch(std::string player1, std::string player2, std::string winner,
                                       std::string player1_score, std::string player2_score) {
    storeResult(webapi::kStoreFriendlyMatch,
                {std::move(player1), std::move(player2), std::move(winner),
                 std::move(player1_score), std::move(player2_score)});
}

void BackendClient::increaseRating(std::string playerid, int increment) {
    AppContext& a = app();
    send(webapi::kIncreaseRating, {std::move(playerid), std::to_string(increment)}, {},
         [&a, increment](const WebReply& r) {
             if (!r.ok()) {
                 return;
             }
             // The stored rating changes only once the service has accepted the increase, so a
             // failed request leaves it as it was.
             core::profile::applyRatingIncrease(a.prefs(), increment);
             a.log().info("Rating Updated.");
             // The player may be back in the menu already.
             if (MenuController* menu = MenuController::Instance(a)) menu->refreshRatingLabels();
         });
}

}  // namespace tiltaro::backend
