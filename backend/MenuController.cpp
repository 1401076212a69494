// The menu controller's start, its screen switching, the timed error and status lines, the login
// check and the logged-in menu with the profile screen.
#include "backend/MenuController.h"

#include <cmath>

#include "backend/BackendClient.h"
#include "backend/Countries.h"
#include "backend/MenuWidgets.h"
#include "core/ProfileStore.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::backend {

// Null once onDestroy has cleared it, so replies handled for the app test the result before using
// it.
MenuController* MenuController::Instance(AppContext& app) { return app.instance<MenuController>(); }

// Gives names to the steps that run later. invoke schedules one by its name after a delay, and
// callOperation runs one at once, so the names here must match those used in the calls.
MenuController::MenuController() {
    defineOperation("ShutDownSplash", [this] { hideSplash(); });
    defineOperation("ClearErrorLine", [this] {
        setText(labelOf(ErrorText), "");
        setActive(ErrorText, false);
    });
    // Reads checkingLogin_ when it runs, not when it was scheduled: if the check has ended by
    // then, the hint and CANCEL stay hidden.
    defineOperation("OfferCancel", [this] {
        setActive(WaitingHint, checkingLogin_);
        setActive(WaitingCancel, checkingLogin_);
    });
    defineOperation("ClearStatusLine", [this] {
        setText(labelOf(ForgotStatus), "");
        setActive(ForgotStatus, false);
    });
}

void MenuController::awake() {
    // Registered before menuStart sends anything, because the status reply finds the menu through
    // Instance.
    app().setInstance(this);
    // Without a device, or with a region that has no known country, registerCountry keeps its
    // default.
    if (app().hasDevice())
        if (auto country = countryOfRegion(app().device().preferredRegion()))
            registerCountry = *country;
    if (app().activeSceneIndex() == core::scene::kMenu) menuStart();
}

void MenuController::onDestroy() {
    // Another controller may have registered itself before this one is destroyed; only its own
    // entry is cleared, so the newer one stays reachable.
    if (Instance(app()) == this) app().setInstance<MenuController>(nullptr);
}

// A weak pointer, so a request that carries it does not keep the game object alive. It goes with
// the requests whose callbacks use this menu.
std::weak_ptr<void> MenuController::life() const { return gameObject().lifeToken(); }

// Chooses what the menu opens with. A stored login is checked on the first run, shown as offline
// and checked again if it is still unconfirmed, and otherwise shown at once; without one the guest
// screen opens.
void MenuController::menuStart() {
    AppContext& a = app();
    MenuSession& session = menuSession(a);
    if (a.hasDevice()) a.device().setTargetFrameRate(60);
    if (session.firstRun) {
        setActive(SplashScreen, true);
        invoke("ShutDownSplash", core::vars(a).SplashTime);
    }
    // At once rather than in the next frame: a reply handled in that frame (a fast refusal of the
    // login check) would otherwise lose its message to this hide.
    callOperation("ClearErrorLine");
    callOperation("ClearStatusLine");
    setActive(MaintenancePrompt, false);
    setActive(PlayFriendDisabledPrompt, false);
    // Sent after the prompts are hidden, so that a reply announcing maintenance is not undone by
    // the hiding.
    fetchSystemStatus();

    IPreferences& prefs = a.prefs();
    if (core::profile::hasStoredLogin(prefs, a.credentials())) {
        if (session.firstRun) {
            // Cleared so that coming back from a match skips the check and goes to the stored
            // profile. logIn, onRegistered and resetPassword set it again to force a new check.
            session.firstRun = false;
            startLoginCheck();
        } else if (session.loginUnconfirmed) {
            // Back from a match that started offline: the stored profile, and a new try.
            WebReply unchecked = noAnswerReply();
            // No request was made here. loginUnconfirmed takes a reply, so a no-answer one is
            // built and given its own text.
            unchecked.message = "Playing offline: your login is checked again now.";
            loginUnconfirmed(unchecked);
            startLoginCheck();
        } else {
            showLoggedInMenu();
        }
        return;
    }
    // The false leaves a splash from the first run in place until its timer hides it. The name
    // below is made up once and stored, so a guest keeps it.
    showOnly(GuestScreen, false);
    if (!prefs.hasKey("guestname"))
        prefs.setString("guestname", "Guest_" + std::to_string(a.random().rangeInt(5, 105)));
    setText(labelOf(GuestName), prefs.getString("guestname"));
    // A guest has no rating, so the label is emptied.
    setText(labelOf(Rating), "");
}

void MenuController::start() {
    if (app().activeSceneIndex() == core::scene::kMenu) logLoginEvent();
}

void MenuController::logLoginEvent() {
    // Analytics is optional: without a provider the menu works on and only a warning is logged.
    IAnalytics* provider = app().registry().find<IAnalytics>();
    if (!provider) {
        log().warning("Analytics: no provider installed; the login event is not recorded");
        return;
    }
    AppContext& a = app();
    // Holds the app and the provider but not this menu, since the answer may come after the scene
    // has changed.
    provider->checkDependencies([&a, provider](const AnalyticsCheck& check) {
        // A failed check is only logged; the login event is passed to the provider either way.
        if (check.status != AnalyticsStatus::Available)
            a.log().error("Analytics dependencies: " + describe(check));
        provider->logLoginEvent();
    });
}

// Only asks; nothing is stored here, and what the reply means is up to `done`.
void MenuController::checkLogin(std::string username, std::string password, Done done,
                                float waitSeconds) {
    BackendClient& client = BackendClient::of(app());
    client.send(webapi::kGetUser, {std::move(username), std::move(password), client.deviceToken()},
                life(), std::move(done), waitSeconds);
}

// Handled for the app: the switches hold for every scene, whichever shows when they come.
void MenuController::fetchSystemStatus() {
    AppContext& a = app();
    BackendClient::of(a).send(
        webapi::kSystemStatus, {}, {},
        [&a](const WebReply& r) {
            // Looked up when the reply comes instead of captured at the start: by then the menu
            // may be gone or another may have taken its place.
            MenuController* menu = Instance(a);
            if (!r.ok()) {
                // Only a missing answer counts as a connection problem and marks the request for
                // RETRY. A refusal the service did send is dropped quietly.
                if (menu && !r.answered()) {
                    menu->retryStatus_ = true;
                    menu->showConnectionProblem(r.message);
                }
                return;
            }
            core::Vars& v = core::vars(a);
            // A percentage that cannot be read leaves the value in use unchanged, while an
            // unreadable maintenance value below counts as 0, which is off.
            v.PercentageOfBotMatches =
                core::parseFloatOr(r.systemStatus->botpercentage, v.PercentageOfBotMatches);
            v.MaintenanceMode = core::parseIntOr(r.systemStatus->maintenance, 0);
            // The two switches are set before this return, so they take effect in a play scene as
            // well; what follows needs the menu's own objects.
            if (!menu) return;
            setActive(menu->MaintenancePrompt, r.systemStatus->maintenance == "1");
            menu->retryStatus_ = false;
            menu->connectionBack();
        },
        BackendClient::kScreenWait);
}

// Nine screens are switched off here, and the splash only if the caller asks. A new screen has to
// be added to this list, or it stays up beside the next one.
void MenuController::showOnly(const SceneRef<GameObject>& screen, bool hideSplashToo) {
    const SceneRef<GameObject>* screens[] = {
        &LoginForm,         &RegisterForm,         &LoggedIn,
        &GuestScreen,       &ProfileScreen,        &FriendGameScreen,
        &EditProfileScreen, &ForgotPasswordScreen, &ResetPasswordScreen};
    // The wanted screen is skipped, so one that is already up is not switched off and on again.
    for (const SceneRef<GameObject>* s : screens)
        if (s->get() != screen.get()) setActive(*s, false);
    if (hideSplashToo && SplashScreen.get() != screen.get()) setActive(SplashScreen, false);
    setActive(screen, true);
}

void MenuController::click() {
    if (AudioSource* sound = Click.get()) sound->play();
}

void MenuController::hideSplash() { setActive(SplashScreen, false); }

// With 5 seconds at time 0 and another 5 at time 3, the second text is hidden at time 5 by the
// first call's timer.
void MenuController::showError(const std::string& text, float seconds) {
    setActive(ErrorText, true);
    setText(labelOf(ErrorText), text);
    hideErrorAfter(seconds);
}

// Has its own operation, so hiding the error line leaves this one alone, and the other way round.
void MenuController::showStatus(const std::string& text, float seconds) {
    setActive(ForgotStatus, true);
    setText(labelOf(ForgotStatus), text);
    hideStatusAfter(seconds);
}

// Every call schedules its own hide; an earlier one also hides a line shown after it.
void MenuController::hideErrorAfter(float seconds) { invoke("ClearErrorLine", seconds); }
void MenuController::hideStatusAfter(float seconds) { invoke("ClearStatusLine", seconds); }

// Fills the menu and the profile screen from the preferences alone, without a request, so it also
// works offline. What it shows is as fresh as the last stored account.
void MenuController::showLoggedInMenu() {
    IPreferences& prefs = app().prefs();
    refreshLeagueLabel();
    runLeagueTests();

    const std::string flag = core::flagResource(prefs.getString("country"));
    // Keeps what follows the first slash, so "x/turkey" gives "turkey". Without a slash, find
    // returns npos, adding 1 wraps to 0, and the whole text is kept.
    countryLower = flag.substr(flag.find('/') + 1);
    if (Image* space = FlagSpace.get()) space->setSprite(flag);
    showOnly(LoggedIn, false);

    setText(labelOf(Username), prefs.getString("username"));
    hideErrorAfter(0.0f);

    const std::string level = prefs.getString("level");
    setText(profile_name, prefs.getString("username"));
    setText(profile_wins, prefs.getString("wins"));
    setText(profile_losses, prefs.getString("losses"));
    setText(profile_scored, prefs.getString("scored"));
    setText(profile_received, prefs.getString("received"));
    setText(profile_ranking, prefs.getString("league_ranking"));
    setText(profile_country_ranking, prefs.getString("country_ranking"));
    setText(profile_global_ranking, prefs.getString("global_ranking"));
    setText(profile_level, "LVL " + level);
    setText(profile_currentLevel, level);
    // A stored "7" shows 8 as the next level; an empty or unreadable level counts as 0 and shows
    // 1.
    setText(profile_nextLevel, std::to_string(core::parseIntOr(level, 0) + 1));
    // An empty rank shows "-" and a stored "12" shows "#12". The profile screen's own rank labels
    // above get the plain text.
    auto rank = [&](const char* key) {
        const std::string r = prefs.getString(key);
        return r.empty() ? std::string("-") : "#" + r;
    };
    setText(LeagueRank, rank("league_ranking"));
    setText(CountryRank, rank("country_ranking"));
    setText(GlobalRank, rank("global_ranking"));
    refreshRatingLabels();
}

// The league label and badge, from the stored tier and group.
void MenuController::refreshLeagueLabel() {
    IPreferences& prefs = app().prefs();
    // Without a login there is no league to show, so label and badge stay as they are.
    if (!core::profile::isLoggedIn(prefs)) return;
    // A missing tier is read as 0 for the name, while the badge's path below uses the stored text
    // as it stands.
    setText(LeagueInfo, core::GetLeagueName(core::parseIntOr(prefs.getString("league_type"), 0)) +
                            " League #" + prefs.getString("league"));
    if (Image* badge = ProfileBadge.get())
        badge->setSprite("leagues/" + prefs.getString("league_type"));
}

void MenuController::refreshRatingLabels() {
    IPreferences& prefs = app().prefs();
    if (!core::profile::isLoggedIn(prefs)) return;
    const std::string rating = prefs.getString("rating");
    setText(labelOf(Rating), rating);
    setText(profile_rating, rating);
    // The slider shows how far the rating has come from this level's lowest rating to the next
    // one's. If those were 1000 and 1200, a rating of 1050 would give 50 / 200 = 0.25.
    if (Slider* slider = profile_levelSlider.get()) {
        const float level = static_cast<float>(core::parseIntOr(prefs.getString("level"), 0));
        const float low = static_cast<float>(core::CalculateMinRating(level));
        const float high = static_cast<float>(core::CalculateMinRating(level + 1.0f));
        const float points = static_cast<float>(core::parseIntOr(rating, 0));
        // Two equal limits would divide by zero, so the slider then stands at 0.
        slider->setValue(high > low ? (points - low) / (high - low) : 0.0f);
    }
}

// Copies the service's record into the keys that the menu and profile labels read. The table holds
// pointers into p, so it is good only during this call, and a new text field needs a line in it to
// be stored.
void MenuController::storeAccount(const Player& p) {
    AppContext& a = app();
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"id", &p.id},
        {"username", &p.username},
        {"password", &p.password},
        {"country", &p.country},
        {"email", &p.email},
        {"scored", &p.scored},
        {"received", &p.received},
        {"rating", &p.rating},
        {"matches", &p.matches},
        {"wins", &p.wins},
        {"losses", &p.losses},
        {"league", &p.league},
        {"league_type", &p.league_type},
        {"league_ranking", &p.league_ranking},
        {"country_ranking", &p.country_ranking},
        {"global_ranking", &p.global_ranking},
        {"skincolor", &p.skincolor},
        {"winstreak", &p.winstreak},
        {"losestreak", &p.losestreak},
        {"tutored", &p.tutored},
        {"matchtutored", &p.matchtutored},
    };
    for (const auto& [key, value] : fields)
        core::profile::writeKey(a.prefs(), a.credentials(), key, *value);
    // The level is worked out from the rating and stored beside it, so both must be written
    // together or the slider's limits stop matching the rating.
    a.prefs().setString("level", std::to_string(core::CalculateLevel(p.rating)));
    a.prefs().setString("askedtorate", p.askedtorate);
}

}  // namespace tiltaro::backend
