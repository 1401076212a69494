// The controller's exchanges with the backend: one form post each, the reply acted on in a later
// frame. Replies that only change the stored profile are handled for the app, not for this object:
// a result report or a league change must count even when a newer menu has replaced this one.
#include "backend/WebCommunication.h"

#include <algorithm>

#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "core/Rules.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

namespace {

// A league group number as the qualification and drop replies carry it.
bool isGroupNumber(const std::string& text) {
    // Emptiness needs its own test because all_of is true for no characters. Nine digits reach
    // 999999999 at most, which still fits a 32-bit int.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name fit to store as "username": an error page or an empty body is not one.
bool isUsername(const std::string& text) {
    // Control bytes are refused, so a name followed by a line break fails too. Bytes from 0x80 up
    // pass, which admits UTF-8 names; without the cast they would be negative where char is signed
    // and count as below 0x20.
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Empty before the phone's first login or sign-up.
std::string deviceToken(AppContext& a) {
    return a.credentials().readSecret(webapi::kDeviceField).value_or("");
}

// Handled whatever object is alive when the reply comes.
const std::weak_ptr<void> kForTheApp;

// Login and registration answer a Player: status "0" is a refusal with its error text; anything
// else succeeds, and the session credential it carries is kept for later requests.
std::function<void(const HttpResult&)> playerReplyHandler(AppContext& a,
                                                          WebCommunication::LoginCallback callback,
                                                          const char* what) {
    // The callback gets 1 with the raw body on success, or 0 with an error text. The pointer
    // `what` is captured, not its characters, so it must point to text that lasts until the reply,
    // as a string literal does.
    return [&a, callback = std::move(callback), what](const HttpResult& r) {
        if (!r.ok()) {
            if (callback) callback(0, r.error);
            return;
        }
        std::string why;
        auto player = parsePlayer(r.body, &why);
        if (!player) {
            a.log().error(std::string(what) + " reply unreadable: " + why);
            return;
        }
        // Tested before the secrets are stored, so a refused login leaves the ones already kept as
        // they were.
        if (player->status == webapi::kRefusedStatus) {
            if (callback) callback(0, player->error);
            return;
        }
        // An empty field stores nothing, so an earlier secret is not overwritten with a blank.
        // Both secrets are written before the callback runs, so requests it starts can already use
        // them.
        if (!player->session.empty())
            a.credentials().storeSecret(core::profile::kSessionSecret, player->session);
        if (!player->device.empty())
            a.credentials().storeSecret(webapi::kDeviceField, player->device);
        if (callback) callback(1, r.body);
    };
}

}  // namespace

WebCommunication* WebCommunication::Instance(AppContext& app) {
    return app.instance<WebCommunication>();
}

void WebCommunication::onDestroy() {
    // A newer controller may have taken over as the instance by now. Clearing it without this test
    // would unregister the new one when the old one is destroyed.
    if (Instance(app()) == this) app().setInstance<WebCommunication>(nullptr);
}

void WebCommunication::CheckLogin(std::string uname, std::string pass, LoginCallback callback) {
    // The device token is read afresh for each login, since an earlier reply may have stored a new
    // one. The reply is tied to this object's life because the callback may reach into it.
    sendExchange(app(), endpoint(), webapi::kGetUser, {uname, pass, deviceToken(app())},
                 gameObject().lifeToken(), playerReplyHandler(app(), std::move(callback), "Login"));
}

void WebCommunication::RegisterCheck(std::string uname, std::string pass, std::string email,
                                     std::string country, LoginCallback callback) {
    // Unlike login, registration sends no device token; the shared handler stores one if the reply
    // brings it.
    sendExchange(app(), endpoint(), webapi::kRegister, {uname, pass, email, country},
                 gameObject().lifeToken(),
                 playerReplyHandler(app(), std::move(callback), "Registration"));
}

void WebCommunication::GetSystemStatus() {
    AppContext& a = app();
    sendExchange(a, endpoint(), webapi::kSystemStatus, {}, gameObject().lifeToken(),
                 [this, &a](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         return;
                     }
                     std::string why;
                     auto status = parseSystemStatus(r.body, &why);
                     if (!status) {
                         a.log().error("System status unreadable: " + why);
                         return;
                     }
                     core::Vars& v = core::vars(a);
                     // The fallbacks differ: a percentage that cannot be parsed keeps the value in
                     // use, while such a maintenance value becomes 0.
                     v.PercentageOfBotMatches =
                         core::parseFloatOr(status->botpercentage, v.PercentageOfBotMatches);
                     v.MaintenanceMode = core::parseIntOr(status->maintenance, 0);
                     // The controller can outlive the menu scene, so the prompt may be gone while
                     // the two settings above are still updated. The prompt goes by the text being
                     // exactly "1", not by the parsed number.
                     if (GameObject* prompt = MaintenancePrompt.get())
                         prompt->setActive(status->maintenance == "1");
                 });
}

void WebCommunication::SendResetMail(std::string email, std::string phrase) {
    AppContext& a = app();
    sendExchange(a, endpoint(), webapi::kPasswordResetMail, {email, phrase, deviceToken(a)},
                 gameObject().lifeToken(), [this, &a](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         ShowError(r.error, 2.9f);
                         return;
                     }
                     // The reply's body is shown word for word, so the wording of this status
                     // comes from the service.
                     ShowStatus(r.body, 4.0f);
                 });
}

void WebCommunication::DoReset(std::string email, std::string phrase, std::string newPass) {
    AppContext& a = app();
    // The handler keeps its own copy of the new password: the reply names only the user, and the
    // password is stored only once the service has accepted the reset.
    sendExchange(a, endpoint(), webapi::kPasswordReset, {email, phrase, newPass, deviceToken(a)},
                 gameObject().lifeToken(), [this, &a, newPass](const HttpResult& r) {
                     if (!r.ok()) {
                         ShowError(r.error, 3.0f);
                         return;
                     }
                     // The body is about to become the stored username, so it is checked first. If
                     // it fails, neither key is touched and the current scene stays.
                     if (!isUsername(r.body)) {
                         a.log().error("Password reset reply is not a username");
                         return;
                     }
                     // Both keys are written before the menu is loaded, because firstRun makes the
                     // next menu start check the stored login with the backend. Loading first
                     // could let that check use the old name or password.
                     core::profile::writeKey(a.prefs(), a.credentials(), "username", r.body);
                     core::profile::writeKey(a.prefs(), a.credentials(), "password", newPass);
                     firstRun(a) = true;
                     a.loadScene(core::scene::kMenu);
                 });
}

void WebCommunication::storeResult(const webapi::Exchange<5>& exchange, std::string player1,
                                   std::string player2, std::string winner,
                                   std::string player1_score, std::string player2_score) {
    AppContext& a = app();
    // The handler captures the app context and not `this`: with kForTheApp as owner it may run
    // after this controller has been destroyed.
    sendExchange(a, endpoint(), exchange, {player1, player2, winner, player1_score, player2_score},
                 kForTheApp, [&a](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         return;
                     }
                     a.log().info("Match Stored.");
                 });
}

void WebCommunication::StoreMatch(std::string player1, std::string player2, std::string winner,
                                  std::string player1_score, std::string player2_score) {
    storeResult(webapi::kStoreMatch, std::move(player1), std::move(player2), std::move(winner),
                std::move(player1_score), std::move(player2_score));
}

void WebCommunication::StoreFriendlyMatch(std::string player1, std::string player2,
                                          std::string winner, std::string player1_score,
                                          std::string player2_score) {
    storeResult(webapi::kStoreFriendlyMatch, std::move(player1), std::move(player2),
                std::move(winner), std::move(player1_score), std::move(player2_score));
}

void WebCommunication::IncreaseRating(std::string playerid, int increment) {
    AppContext& a = app();
    // The increment is captured so that the stored profile is changed by the same amount that was
    // sent; the reply's body is not read. A failed report returns before that, leaving the stored
    // rating alone.
    sendExchange(a, endpoint(), webapi::kIncreaseRating, {playerid, std::to_string(increment)},
                 kForTheApp, [&a, increment](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         return;
                     }
                     core::profile::applyRatingIncrease(a.prefs(), increment);
                     a.log().info("Rating Updated.");
                     // The player may be back in the menu already.
                     if (WebCommunication* menu = Instance(a)) menu->refreshRatingLabels();
                 });
}

void WebCommunication::changeLeague(const webapi::Exchange<3>& exchange, const char* loggedText) {
    AppContext& a = app();
    IPreferences& prefs = a.prefs();
    // The handler copies this view, not the exchange, so the characters behind it must last until
    // the reply arrives.
    const std::string_view script = exchange.script;
    // Id, league type and group are taken from the stored profile at this moment. The reply's body
    // is the new group number, and the handler looks the menu up again through Instance, as this
    // controller may have been replaced.
    sendExchange(a, endpoint(), exchange,
                 {prefs.getString("id"), prefs.getString("league_type"), prefs.getString("league")},
                 kForTheApp, [&a, script, loggedText](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().error(r.error);
                         return;
                     }
                     // The whole body has to be the number: "12" replaces the stored league, while
                     // "12" with a line break after it, or an error page, is logged and the old
                     // league stays.
                     if (!isGroupNumber(r.body)) {
                         a.log().error(std::string(script) + " reply is not a league group number");
                         return;
                     }
                     a.prefs().setString("league", r.body);
                     a.log().info(loggedText);
                     if (WebCommunication* menu = Instance(a)) menu->refreshLeagueLabel();
                 });
}

void WebCommunication::EndSession() {
    AppContext& a = app();
    // Without a stored id there is no account to name in the form. The id is read here, when the
    // request is sent, so a caller that clears the profile must do so after this call.
    if (!a.prefs().hasKey("id")) return;
    sendExchange(a, endpoint(), webapi::kLogout, {a.prefs().getString("id")}, kForTheApp,
                 [&a](const HttpResult& r) {
                     if (!r.ok()) {
                         a.log().warning("Logout not confirmed by the backend: " + r.error);
                         return;
                     }
                     a.log().info("Logged Out.");
                 });
}

// The logged text is captured as a bare pointer, so pass literals here and in DoDrop.
void WebCommunication::DoQualification() { changeLeague(webapi::kQualify, "Qualified"); }

void WebCommunication::DoDrop() { changeLeague(webapi::kDrop, "Dropped"); }

void WebCommunication::GetLeague(std::string playerid, std::string player_league) {
    // The scroll list is looked up when the reply arrives, not when the request is sent, so the
    // reference reads as null if the menu scene has gone in between. The other two ranking
    // requests do the same.
    sendExchange(app(), endpoint(), webapi::kLeagueList, {playerid, player_league},
                 gameObject().lifeToken(),
                 [this](const HttpResult& r) { listReply(r, LeagueListScroll.get(), false); });
}

void WebCommunication::GetCountry(std::string playerid, std::string player_league,
                                  std::string player_country, std::string country_ranking) {
    // The true marks country rows, which hide one element of the row template.
    sendExchange(app(), endpoint(), webapi::kCountryList,
                 {playerid, player_league, player_country, country_ranking},
                 gameObject().lifeToken(),
                 [this](const HttpResult& r) { listReply(r, CountryListScroll.get(), true); });
}

void WebCommunication::GetGlobal() {
    sendExchange(app(), endpoint(), webapi::kGlobalList, {}, gameObject().lifeToken(),
                 [this](const HttpResult& r) { listReply(r, GlobalListScroll.get(), false); });
}

// Common end of the three ranking requests. Rows are built only from a list that parsed, so a
// failed or unreadable reply never reaches buildRows.
void WebCommunication::listReply(const HttpResult& r, ScrollList* list, bool countryList) {
    if (!r.ok()) {
        log().error(r.error);
        // Into the error line's text, without showing the line.
        if (Text* line = labelOf(ErrorText)) line->setText(r.error);
        return;
    }
    std::string why;
    auto rows = parseTopList(r.body, &why);
    if (!rows) {
        log().error("Ranking list unreadable: " + why);
        return;
    }
    buildRows(list, *rows, countryList);
}

}  // namespace tiltaro::backend
