// The menu controller's start, its screen switching, the timed error and status lines and the
// logged-in menu with the profile screen.
#include <algorithm>
#include <cmath>

#include "backend/MenuSession.h"
#include "backend/MenuWidgets.h"
#include "backend/WebCommunication.h"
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

// Starts the menu controller, decides which screen a menu load opens and fills its labels from the
// preferences. awake binds the reply handlers before it calls menuStart, which may send a login
// check at once. On a first run a stored account passes through CheckLogin, AutoLogin and
// storeAccount to SetMenuVariablesLoggedin; on later menu loads it goes straight to the last of
// these, and without an account the guest screen opens. The firstRun flag lives in MenuSession
// because a menu load brings a new controller. Screens change through showOnly, while the error
// and status lines are cleared by named operations run after a delay.
bool& WebCommunication::firstRun(AppContext& app) { return app.service<MenuSession>().firstRun; }

WebCommunication::WebCommunication() {
    // Delayed calls find these operations by name, so the strings must match those passed to
    // invoke and callOperation.
    defineOperation("ShutDownSplash", [this] { ShutDownSplash(); });
    defineOperation("ClearErrorLine", [this] {
        setText(labelOf(ErrorText), "");
        setActive(ErrorText, false);
    });
    defineOperation("ClearStatusLine", [this] {
        setText(labelOf(ForgotStatus), "");
        setActive(ForgotStatus, false);
    });
}

void WebCommunication::awake() {
    // The newest copy, brought by the latest menu load, replaces an older one.
    if (WebCommunication* older = Instance(app()); older && older != this)
        app().destroy(older->gameObject());
    app().setInstance(this);
    // The object outlives its scene, so it is still there when the next menu load brings another
    // copy; that is why awake has an older one to remove.
    app().dontDestroyOnLoad(gameObject());
    const core::Vars& v = core::vars(app());
    scriptsLocation = v.backend_url;
    token = v.backendToken;
    // Both handlers capture this controller, so they must not be called after it is destroyed.
    loginChecker = [this](int status, const std::string& text) { AutoLogin(status, text); };
    registerChecker = [this](int status, const std::string& text) { UserStored(status, text); };
    // Made for another scene (a match scene started on its own), it is only the backend client.
    if (app().activeSceneIndex() == core::scene::kMenu) menuStart();
}

void WebCommunication::menuStart() {
    AppContext& a = app();
    if (a.hasDevice()) a.device().setTargetFrameRate(60);
    // The splash stays up until the timer fires. The logged-in and guest screens opened from here
    // pass hideSplash as false, so they do not cut it short.
    if (firstRun(a)) {
        setActive(SplashScreen, true);
        invoke("ShutDownSplash", core::vars(a).SplashTime);
    }
    // At once rather than in the next frame: a reply handled in that frame (a fast refusal of the
    // login check) would otherwise lose its message to this hide.
    callOperation("ClearErrorLine");
    callOperation("ClearStatusLine");
    setActive(MaintenancePrompt, false);
    setActive(PlayFriendDisabledPrompt, false);
    GetSystemStatus();

    IPreferences& prefs = a.prefs();
    std::optional<std::string> password = core::profile::readPassword(a.credentials());
    // The name comes from the preferences and the password from the credential store. If either is
    // missing, the guest branch below is taken.
    if (prefs.hasKey("username") && password) {
        if (firstRun(a)) {
            // Cleared before the request goes out, so later menu loads reuse the stored account
            // without another check. The guest branch leaves the flag true.
            firstRun(a) = false;
            CheckLogin(prefs.getString("username"), *password, loginChecker);
        } else {
            SetMenuVariablesLoggedin();
        }
        return;
    }
    showOnly(GuestScreen, false);
    // A guest name is drawn once and then read back from the preferences, so it stays the same
    // from one menu load to the next.
    if (!prefs.hasKey("guestname"))
        prefs.setString("guestname", "Guest_" + std::to_string(a.random().rangeInt(5, 105)));
    setText(labelOf(GuestName), prefs.getString("guestname"));
    setText(labelOf(Rating), "");
}

void WebCommunication::start() {
    if (app().activeSceneIndex() == core::scene::kMenu) logLoginEvent();
}

void WebCommunication::logLoginEvent() {
    IAnalytics* provider = app().registry().find<IAnalytics>();
    if (!provider) {
        log().warning("Analytics: no provider installed; the login event is not recorded");
        return;
    }
    AppContext& a = app();
    // The callback captures the context and the provider but not this controller, so a result that
    // comes after the controller was replaced does not touch it. Both captured objects must still
    // exist at that point.
    provider->checkDependencies([&a, provider](const AnalyticsCheck& check) {
        if (check.status != AnalyticsStatus::Available)
            a.log().error("Analytics dependencies: " + describe(check));
        provider->logLoginEvent();
    });
}

void WebCommunication::showOnly(const SceneRef<GameObject>& screen, bool hideSplash) {
    const SceneRef<GameObject>* screens[] = {
        &LoginForm,         &RegisterForm,         &LoggedIn,
        &GuestScreen,       &ProfileScreen,        &FriendGameScreen,
        &EditProfileScreen, &ForgotPasswordScreen, &ResetPasswordScreen};
    // The requested screen is skipped here, so one that is already open is not switched off and on
    // again. Prompts and windows outside this list, such as MaintenancePrompt, keep their state
    // and must be closed by their own code.
    for (const SceneRef<GameObject>* s : screens)
        if (s->get() != screen.get()) setActive(*s, false);
    if (hideSplash && SplashScreen.get() != screen.get()) setActive(SplashScreen, false);
    setActive(screen, true);
}

void WebCommunication::click() {
    if (AudioSource* sound = Click.get()) sound->play();
}

void WebCommunication::ShutDownSplash() { setActive(SplashScreen, false); }

void WebCommunication::ShowError(const std::string& text, float time) {
    setActive(ErrorText, true);
    setText(labelOf(ErrorText), text);
    HideError(time);
}

void WebCommunication::ShowStatus(const std::string& text, float time) {
    setActive(ForgotStatus, true);
    setText(labelOf(ForgotStatus), text);
    HideStatus(time);
}

// Every call schedules its own hide; an earlier one also hides a line shown after it.
void WebCommunication::HideError(float time) { invoke("ClearErrorLine", time); }
void WebCommunication::HideStatus(float time) { invoke("ClearStatusLine", time); }

// Works from the stored preferences, so a new login reply has to pass through storeAccount first.
// The league label is refreshed before the league tests; if they change the tier, the label shows
// it only on the next call, which CloseDropAndQualify makes.
void WebCommunication::SetMenuVariablesLoggedin() {
    IPreferences& prefs = app().prefs();
    refreshLeagueLabel();
    runLeagueTests();

    const std::string flag = core::flagResource(prefs.getString("country"));
    // Keeps what follows the first slash, so "a/b" gives "b". Without a slash, find returns npos,
    // adding 1 wraps to 0 and the whole string is kept.
    countryLower = flag.substr(flag.find('/') + 1);
    if (Image* space = FlagSpace.get()) space->setSprite(flag);
    showOnly(LoggedIn, false);

    setText(labelOf(Username), prefs.getString("username"));
    HideError(0.0f);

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
    // A stored level of "7" shows "8" as the next one; an empty or unreadable level counts as 0
    // and shows "1".
    setText(profile_nextLevel, std::to_string(core::parseIntOr(level, 0) + 1));
    // A stored rank of "12" becomes "#12", and an empty one becomes "-" instead of a lone number
    // sign.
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
void WebCommunication::refreshLeagueLabel() {
    IPreferences& prefs = app().prefs();
    if (!core::profile::isLoggedIn(prefs)) return;
    setText(LeagueInfo, core::GetLeagueName(core::parseIntOr(prefs.getString("league_type"), 0)) +
                            " League #" + prefs.getString("league"));
    if (Image* badge = ProfileBadge.get())
        badge->setSprite("leagues/" + prefs.getString("league_type"));
}

void WebCommunication::refreshRatingLabels() {
    IPreferences& prefs = app().prefs();
    // Without a login the labels are left alone, so the empty rating that menuStart sets for a
    // guest is not overwritten.
    if (!core::profile::isLoggedIn(prefs)) return;
    const std::string rating = prefs.getString("rating");
    setText(labelOf(Rating), rating);
    setText(profile_rating, rating);
    // The slider shows how far the rating has come between the minimum ratings of this level and
    // the next. With minimums of 100 and 200, a rating of 150 gives (150 - 100) / (200 - 100) =
    // 0.5. The comparison of high and low avoids a division by zero when both minimums are equal.
    if (Slider* slider = profile_levelSlider.get()) {
        const float level = static_cast<float>(core::parseIntOr(prefs.getString("level"), 0));
        const float low = static_cast<float>(core::CalculateMinRating(level));
        const float high = static_cast<float>(core::CalculateMinRating(level + 1.0f));
        const float points = static_cast<float>(core::parseIntOr(rating, 0));
        slider->setValue(high > low ? (points - low) / (high - low) : 0.0f);
    }
}

void WebCommunication::AutoLogin(int status, const std::string& errorOrResponse) {
    AppContext& a = app();
    if (status == 1) {
        std::string why;
        auto player = parsePlayer(errorOrResponse, &why);
        // An unreadable reply keeps the stored account and opens no screen, unlike a refusal,
        // which goes on to the login form.
        if (!player) {
            log().error("Login reply unreadable: " + why);
            return;
        }
        storeAccount(*player);
        SetMenuVariablesLoggedin();
        return;
    }
    // The refusal can arrive while the splash is still up, so hideSplash is true here and the form
    // shows without waiting for the timer.
    showOnly(LoginForm, true);
    ShowError(errorOrResponse, 2.0f);
    core::profile::forgetFailedLogin(a.prefs(), a.credentials());
}

void WebCommunication::storeAccount(const Player& p) {
    AppContext& a = app();
    // The table holds pointers into p, not copies, so it is valid only during this call. A new
    // account field needs its key added here before the menu can read it from the preferences.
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
    // The level is worked out from the rating instead of being read as a field of the reply. The
    // slider in refreshRatingLabels relies on both, so they have to be stored together.
    a.prefs().setString("level", std::to_string(core::CalculateLevel(p.rating)));
    a.prefs().setString("askedtorate", p.askedtorate);
}

}  // namespace tiltaro::backend
