// The main menu as a player meets it, on a backend the test answers: the first start with its
// splash and guest screen, the return from a match, a stored login the backend refuses, the
// play modes, the prompts that come over the menu, and the replies that outlive a match.
#include <gtest/gtest.h>

#include "botmatch/BotMatchManager.h"
#include "core/ProfileStore.h"
#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

// Hooks that need more than the stored account call this first and then set their own keys, so
// that their values stand.
const auto account = storedAccount;
const std::string kWelcome = kAdaWelcome;

// With no options given the client is on its first run with nothing stored, so the splash shows,
// and there is no login to check with getuser.php.
TEST(MenuSceneTest, FirstStartShowsTheSplashThenTheGuestScreen) {
    MenuClient c;
    c.frame();
    EXPECT_TRUE(c.shown("SplashScreen"));
    EXPECT_EQ(c.requestsTo("getsystemvars.php"), 1u);
    EXPECT_EQ(c.requestsTo("versioncheck.php"), 1u);
    EXPECT_EQ(c.requestsTo("getuser.php"), 0u);
    // The guest screen is there under the splash, and no tap reaches it yet.
    EXPECT_TRUE(c.shown("GuestScreen"));
    // tap() is true even though the splash swallows the touch, so its result does not tell whether
    // the button reacted; the missing login form does.
    EXPECT_TRUE(c.tap("GuestLoginButton"));
    EXPECT_FALSE(c.shown("LoginForm"));
    // The two waits bracket the splash: it is still up after 0.85 s and gone after 0.15 s more.
    // Changing how long it lasts means moving both.
    c.seconds(0.85f);
    EXPECT_TRUE(c.shown("SplashScreen"));
    c.seconds(0.15f);
    EXPECT_FALSE(c.shown("SplashScreen"));

    const std::string name = c.prefs().getString("guestname");
    ASSERT_TRUE(name.starts_with("Guest_"));
    // "Guest_" is six characters long, so the rest is the number, and std::stoi throws if no
    // digits follow. Both ends of the range from 5 to 104 can occur.
    const int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 5);
    EXPECT_LE(number, 104);
    EXPECT_EQ(c.text("GuestNameText"), name);
    EXPECT_FALSE(c.shown("LoggedIn"));
    // The login event is recorded for guests too, after the dependency check.
    EXPECT_EQ(c.analytics->events, (std::vector<std::string>{"check", "login"}));
}

// With firstRun off the menu trusts what is stored: everything checked here comes from the prefs
// the account hook filled, and no answer from the backend is given.
TEST(MenuSceneTest, BackFromAMatchShowsTheStoredProfileWithoutSplashOrCheck) {
    MenuClient c({.before = account, .firstRun = false});
    c.frame();
    EXPECT_FALSE(c.shown("SplashScreen"));
    EXPECT_TRUE(c.shown("LoggedIn"));
    EXPECT_EQ(c.requestsTo("getuser.php"), 0u);
    EXPECT_EQ(c.text("UsernameText"), "ada");
    EXPECT_EQ(c.text("RatingText"), "150");
    EXPECT_EQ(c.text("LeagueInfo"), "Wooden League #7");
    EXPECT_EQ(c.sprite("FlagSpace"), "flagsrounded/chile");
    EXPECT_EQ(c.sprite("ProfileBadge"), "leagues/0");

    // The switch swaps the rating for the three ranks and back, so the second tap must restore the
    // first view.
    ASSERT_TRUE(c.tap("RatingSwitch"));
    EXPECT_FALSE(c.shown("rating_field"));
    EXPECT_EQ(c.text("LeagueRank"), "#4");
    EXPECT_EQ(c.text("CountryRank"), "#12");
    EXPECT_EQ(c.text("GlobalRank"), "#88");
    ASSERT_TRUE(c.tap("RatingSwitch"));
    EXPECT_TRUE(c.shown("rating_field"));

    // The profile takes the place of the home screen instead of lying over it, hence the check
    // that LoggedIn is hidden.
    ASSERT_TRUE(c.tap("ProfileButton"));
    EXPECT_TRUE(c.shown("ProfileScreen"));
    EXPECT_FALSE(c.shown("LoggedIn"));
    EXPECT_EQ(c.text("profile_level"), "LVL 2");
    EXPECT_EQ(c.text("profile_nextLevel"), "3");
    EXPECT_EQ(c.text("profile_scored"), "17");
    EXPECT_EQ(c.text("profile_country_ranking"), "12");
    // Level 2 runs from 100 to 400 points.
    EXPECT_NEAR(c.app.find("profile_levelSlider")->getComponent<Slider>()->value(), 50.0f / 300.0f,
                1e-5f);
    ASSERT_TRUE(c.tap("ProfileBackButton"));
    EXPECT_TRUE(c.shown("LoggedIn"));
}

TEST(MenuSceneTest, AStoredLoginTheBackendRefusesLeadsToTheLoginForm) {
    MenuClient c({.before = account});
    c.frame();
    // The next line dereferences what findPending() gives, so the request has to be known to
    // exist, and it has to be read before it is answered, while it is still pending.
    ASSERT_EQ(c.requestsTo("getuser.php"), 1u);
    EXPECT_EQ(c.fake->requests()[*c.fake->findPending("getuser.php")].field("password"),
              "Secret123");
    ASSERT_TRUE(c.answer("getuser.php", R"({"status":"0","error":"Wrong username or password."})"));
    c.frame();
    EXPECT_TRUE(c.shown("LoginForm"));
    // Only two frames have run, far less than the splash normally lasts, so the refusal itself
    // must have closed it.
    EXPECT_FALSE(c.shown("SplashScreen"));
    // The message stays on the form until the player changes it.
    EXPECT_EQ(c.text("LoginMessage"), "Wrong username or password.");
    c.seconds(5.0f);
    EXPECT_EQ(c.text("LoginMessage"), "Wrong username or password.");
    EXPECT_TRUE(c.type("login_username", "ada2"));
    EXPECT_EQ(c.text("LoginMessage"), "");
    // A refusal forgets the name and the password only. The rating stays stored, unlike after a
    // logout, which removes it as well.
    EXPECT_FALSE(c.prefs().hasKey("username"));
    EXPECT_FALSE(core::profile::hasPassword(c.app.credentials()));
    EXPECT_EQ(c.prefs().getString("rating"), "150");
}

TEST(MenuSceneTest, AnAcceptedLoginStoresTheAccountAndFillsTheMenu) {
    MenuClient c({.before = account});
    c.frame();
    ASSERT_TRUE(c.answer("getuser.php", kWelcome));
    c.frame();
    EXPECT_TRUE(c.shown("LoggedIn"));
    EXPECT_EQ(c.prefs().getString("level"), "2");
    EXPECT_EQ(c.prefs().getString("country"), "Chile");
    EXPECT_EQ(c.prefs().getString("winstreak"), "0");
    // The accepted login ends the first run, so the next time the menu opens it skips the splash
    // and the login check, as in the tests that start with firstRun off.
    EXPECT_FALSE(backend::menuSession(c.app).firstRun);
}

TEST(MenuSceneTest, PlayModesStoreTheirModeAndStartAMatch) {
    // Each mode brings its own way through the menu, and the loop below checks what they have in
    // common: the stored mode, the room code if there is one, and the scene that starts.
    struct Mode {
        const char* name;
        // Plays the mode; gives the room code the player saw or typed.
        std::function<std::optional<std::string>(MenuClient&)> play;
        const char* mode;
    };
    const Mode modes[] = {
        {"random",
         [](MenuClient& c) -> std::optional<std::string> {
             EXPECT_TRUE(c.tap("PlayButton"));
             // A random match has no room the player knows of, so the room name is left unchecked.
             return std::nullopt;
         },
         "random"},
        {"host",
         [](MenuClient& c) -> std::optional<std::string> {
             EXPECT_TRUE(c.tap("FriendButton"));
             EXPECT_TRUE(c.shown("FriendGameScreen"));
             // The code is read before the tap that starts the match, since the screen showing it
             // goes away with the menu.
             const std::string code = c.text("hostCode");
             EXPECT_EQ(code.size(), 4u);
             // The lower bound also keeps a leading zero out, so the code reads the same as a
             // number and as text.
             EXPECT_GE(std::stoi(code), 1111);
             EXPECT_TRUE(c.tap("HostButton"));
             return code;
         },
         "host"},
        {"join",
         [](MenuClient& c) -> std::optional<std::string> {
             EXPECT_TRUE(c.tap("FriendButton"));
             // The code is typed into the field here; the keypad has its own test with the
             // navigation tests.
             EXPECT_TRUE(c.type("joinCode", "4821"));
             EXPECT_TRUE(c.tap("JoinButton"));
             return "4821";
         },
         "join"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        // A new client for each mode keeps one mode's stored keys from passing the checks of the
        // next.
        MenuClient c({.before = account, .firstRun = false});
        c.frame();
        const std::optional<std::string> room = m.play(c);
        c.frame();
        EXPECT_EQ(c.prefs().getString("randomHostJoin"), m.mode);
        if (room) {
            EXPECT_EQ(c.prefs().getString("room_name"), *room);
        }
        // The scene changes on the frame after the tap, which is why the loop runs one before
        // looking.
        EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kOnlineMatch);
    }
}

TEST(MenuSceneTest, ARandomMatchBeforeTheTutorialGoesToTheTutorial) {
    MenuClient c({.before = account, .firstRun = false});
    // Empty scenes stand in for the real ones, because only the index of the scene that gets
    // loaded matters here.
    c.app.registerScene(core::scene::kTutorial, "Tutorial", [](AppContext&) {});
    c.app.registerScene(core::scene::kOnlineMatch, "OnlineMatch", [](AppContext&) {});
    c.frame();
    // The stored account has already done the tutorial, so its key must go before a random match
    // can lead there.
    c.prefs().deleteKey("matchtutored");
    ASSERT_TRUE(c.tap("PlayButton"));
    c.frame();
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kTutorial);
    // The empty tutorial scene cannot store this key as finished, so the test sets it before going
    // back to the menu.
    c.prefs().setString("matchtutored", "1");
    c.app.loadScene(core::scene::kMenu);
    c.frame();
    ASSERT_TRUE(c.tap("PlayButton"));
    c.frame();
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kOnlineMatch);
    // Single player goes to the online scene with the mode it finds.
    c.prefs().setString("randomHostJoin", "host");
    c.app.loadScene(core::scene::kMenu);
    c.frame();
    // The Play button would store "random" first. This call leaves the mode alone, which the last
    // line checks with "host".
    c.menu().playStoredMode();
    c.frame();
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kOnlineMatch);
    EXPECT_EQ(c.prefs().getString("randomHostJoin"), "host");
}

TEST(MenuSceneTest, FriendPlayIsClosedWhileTheBotPlaysNearlyEveryMatch) {
    MenuClient c({.firstRun = false});
    c.frame();
    // At 99.5 the friend button opens the prompt instead of the friend screen, while at exactly 99
    // further down it works again, so the limit lies above 99.
    ASSERT_TRUE(c.answer("getsystemvars.php", R"({"botpercentage":"99.5","maintenance":"0"})"));
    c.frame();
    ASSERT_TRUE(c.tap("GuestFriendButton"));
    EXPECT_TRUE(c.shown("PlayFriendDisabledPrompt"));
    EXPECT_TRUE(c.shown("GuestScreen"));
    ASSERT_TRUE(c.tap("PlayFriendDisabledPromptYes"));
    EXPECT_FALSE(c.shown("PlayFriendDisabledPrompt"));
    // The value is changed in place without a reload, so the button has to read it at the moment
    // of the tap.
    core::vars(c.app).PercentageOfBotMatches = 99.0f;
    ASSERT_TRUE(c.tap("GuestFriendButton"));
    EXPECT_TRUE(c.shown("FriendGameScreen"));
    // A guest goes back to the guest screen.
    ASSERT_TRUE(c.tap("FriendBackButton"));
    c.frame();
    EXPECT_TRUE(c.shown("GuestScreen"));
}

TEST(MenuSceneTest, TheForgottenPasswordScreensCheckTheirFieldsAndKeepTheirMessages) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestLoginButton"));
    ASSERT_TRUE(c.tap("ForgotPasswordLink"));
    ASSERT_TRUE(c.shown("ForgotPasswordScreen"));
    // No address: said on the form, nothing sent, and the problem follows the typing.
    ASSERT_TRUE(c.tap("SendCodeButton"));
    EXPECT_TRUE(c.shown("ForgotPasswordScreen"));
    EXPECT_EQ(c.text("ForgotMessage"), "Please enter a valid e-mail address.");
    EXPECT_EQ(c.requestsTo("passresetmail.php"), 0u);
    // An address that is only begun is still refused: "ada@" has the sign but no domain.
    ASSERT_TRUE(c.type("forgotpass_email", "ada@"));
    EXPECT_EQ(c.text("ForgotMessage"), "Please enter a valid e-mail address.");
    ASSERT_TRUE(c.type("forgotpass_email", "ada@example.org"));
    EXPECT_EQ(c.text("ForgotMessage"), "");

    ASSERT_TRUE(c.tap("SendCodeButton"));
    const auto& mail = c.fake->requests().back();
    ASSERT_TRUE(mail.url.ends_with("passresetmail.php"));
    // A missing field counts as an empty text of size 0, so it fails this check instead of
    // throwing.
    EXPECT_EQ(mail.field("phrase").value_or("").size(), 6u);
    // The reset screen opens as soon as the request is sent, without waiting for the answer, and
    // takes the address along so that the player need not type it twice.
    EXPECT_TRUE(c.shown("ResetPasswordScreen"));
    EXPECT_EQ(c.field("resetpass_email")->text, "ada@example.org");
    ASSERT_TRUE(c.answer("passresetmail.php", "A code is on its way."));
    // The service's own text replaces nothing the player typed and, like the problems of the form,
    // does not time out.
    c.seconds(6.0f);
    EXPECT_EQ(c.text("ResetMessage"), "A code is on its way.");

    ASSERT_TRUE(c.type("resetpass_phrase", "123456"));
    // "short" has five characters, one too few, so the tap below sends nothing.
    ASSERT_TRUE(c.type("resetpass_new", "short"));
    ASSERT_TRUE(c.tap("ResetButton"));
    EXPECT_EQ(c.requestsTo("passresetaction.php"), 0u);
    EXPECT_EQ(c.text("ResetMessage"), "Your password needs at least 6 characters.");
    ASSERT_TRUE(c.type("resetpass_new", "Brand-new-1"));
    EXPECT_EQ(c.text("ResetMessage"), "");
    ASSERT_TRUE(c.tap("ResetButton"));
    const auto& reset = c.fake->requests().back();
    EXPECT_EQ(reset.field("email"), "ada@example.org");
    EXPECT_EQ(reset.field("phrase"), "123456");
    // A wrong code: the service's reason, not the status line.
    c.fake->answerHttpError(c.fake->requests().size() - 1, 400, {},
                            "The reset code is wrong or has expired.");
    c.seconds(5.0f);
    EXPECT_EQ(c.text("ResetMessage"), "The reset code is wrong or has expired.");
}

// After the app restarted the code still works: the reset screen asks for the address.
TEST(MenuSceneTest, ACodeTypedAfterARestartGoesWithItsAddress) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestLoginButton"));
    ASSERT_TRUE(c.tap("ForgotPasswordLink"));
    // This link goes to the reset screen without asking for a mail, so no address is carried over
    // and the player types it there.
    ASSERT_TRUE(c.tap("HaveACodeLink"));
    ASSERT_TRUE(c.type("resetpass_email", "ada@example.org"));
    ASSERT_TRUE(c.type("resetpass_phrase", "654321"));
    ASSERT_TRUE(c.type("resetpass_new", "Brand-new-1"));
    ASSERT_TRUE(c.tap("ResetButton"));
    ASSERT_EQ(c.requestsTo("passresetaction.php"), 1u);
    EXPECT_EQ(c.fake->requests().back().field("email"), "ada@example.org");
}

TEST(MenuSceneTest, TheMaintenancePromptComesAndGoesWithTheSwitch) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.answer("getsystemvars.php", R"({"botpercentage":"50","maintenance":"1"})"));
    c.frame();
    EXPECT_TRUE(c.shown("MaintenancePrompt"));
    EXPECT_EQ(core::vars(c.app).MaintenanceMode, 1);
    // It covers the menu: the play button underneath takes no tap.
    EXPECT_TRUE(c.tap("GuestPlayButton"));
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
    // The button asks for the switches again. The first request is already answered, so the answer
    // below can only go to a new one, and the prompt closes when that says "0".
    ASSERT_TRUE(c.tap("MaintenancePromptYes"));
    c.frame();
    ASSERT_TRUE(c.answer("getsystemvars.php", R"({"botpercentage":"50","maintenance":"0"})"));
    c.frame();
    EXPECT_FALSE(c.shown("MaintenancePrompt"));
}

TEST(MenuSceneTest, TheVersionWindowsFollowTheReleasedVersions) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.answer("versioncheck.php",
                         R"({"versions":[{"id":1,"version":"1.10","forceupdate":0}]})"));
    c.frame();
    ASSERT_TRUE(c.shown("VersionWindow"));
    ASSERT_TRUE(c.tap("VersionWindowNo"));
    EXPECT_FALSE(c.shown("VersionWindow"));

    // Loading the menu again makes it ask for the versions anew, which gives the second answer a
    // request to go to.
    c.app.loadScene(core::scene::kMenu);
    c.frame();
    ASSERT_TRUE(c.answer(
        "versioncheck.php",
        R"({"versions":[{"id":1,"version":"1.10","forceupdate":0},{"id":2,"version":"1.20","forceupdate":1}]})"));
    c.frame();
    // The list now holds an optional and a forced version. The forced one wins, and the window
    // that can be dismissed does not show beside it.
    EXPECT_FALSE(c.shown("VersionWindow"));
    ASSERT_TRUE(c.shown("ForceVersionWindow"));
    ASSERT_TRUE(c.tap("ForceVersionWindowYes"));
    EXPECT_EQ(c.device->openedUrls,
              std::vector<std::string>{"market://details?id=org.tiltaro.game"});
    // Opening the store leaves the forced window up, so its other button can still be tapped, and
    // that one quits the game.
    ASSERT_TRUE(c.tap("ForceVersionWindowNo"));
    EXPECT_TRUE(c.device->quitRequested());
}

TEST(MenuSceneTest, TwoWinsInARowBringTheRatingInvitationOnce) {
    MenuClient c({.before =
                      [](AppContext& a) {
                          account(a);
                          a.prefs().setString("askedtorate", "0");
                          a.prefs().setInt("cachedwins", 2);
                      },
                  .firstRun = false});
    c.frame();
    // The window is marked as asked when it appears, not when it is answered: the keys and the
    // request below are checked before any tap. A player who ignores it is not asked again.
    ASSERT_TRUE(c.shown("EnjoyScreen"));
    EXPECT_EQ(c.prefs().getString("askedtorate"), "1");
    EXPECT_EQ(c.prefs().getInt("cachedwins"), 0);
    EXPECT_EQ(c.requestsTo("setrated.php"), 1u);
    ASSERT_TRUE(c.tap("EnjoyScreenYes"));
    ASSERT_TRUE(c.shown("RateScreen"));
    ASSERT_TRUE(c.tap("RateScreenYes"));
    EXPECT_FALSE(c.shown("RateScreen"));
    EXPECT_EQ(c.device->openedUrls,
              std::vector<std::string>{"market://details?id=org.tiltaro.game"});
    // Both the key and the counter have changed, so a fresh menu has no reason to invite again.
    c.app.loadScene(core::scene::kMenu);
    c.frame();
    EXPECT_FALSE(c.shown("EnjoyScreen"));
}

TEST(MenuSceneTest, LoggingOutAsksFirstAndKeepsTheTutorialKeys) {
    MenuClient c({.before = account, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("LogoutButton"));
    ASSERT_TRUE(c.shown("LogoutPanel"));
    ASSERT_TRUE(c.tap("LogoutPanelYes"));  // stay
    EXPECT_FALSE(c.shown("LogoutPanel"));
    EXPECT_TRUE(core::profile::isLoggedIn(c.prefs()));
    ASSERT_TRUE(c.tap("LogoutButton"));
    // No is the answer that logs out here.
    ASSERT_TRUE(c.tap("LogoutPanelNo"));
    c.frame();
    EXPECT_TRUE(c.shown("GuestScreen"));
    EXPECT_FALSE(c.prefs().hasKey("username"));
    // The profile goes together with the login, but the tutorial key below survives, so the next
    // account on this phone is not sent through the tutorial again.
    EXPECT_FALSE(c.prefs().hasKey("rating"));
    EXPECT_FALSE(core::profile::hasPassword(c.app.credentials()));
    EXPECT_EQ(c.prefs().getString("matchtutored"), "1");
}

TEST(MenuSceneTest, TheSoundToggleRemembersMuting) {
    MenuClient c(
        {.before = [](AppContext& a) { a.prefs().setInt("volume", 0); }, .firstRun = false});
    c.frame();
    EXPECT_TRUE(c.app.audio().paused());
    EXPECT_EQ(c.sprite("SoundButton"), "ui/volume_off");
    // The speaker button opens the sound panel and does not itself change the muting.
    ASSERT_TRUE(c.tap("SoundButton"));
    EXPECT_FALSE(c.shown("VolumeUp"));
    // While the sound is off, VolumeDown is the button in view, and tapping it turns the sound on:
    // volume goes from 0 to 1, and VolumeUp takes its place.
    ASSERT_TRUE(c.tap("VolumeDown"));
    EXPECT_FALSE(c.app.audio().paused());
    EXPECT_EQ(c.prefs().getInt("volume"), 1);
    EXPECT_TRUE(c.shown("VolumeUp"));
}

TEST(MenuSceneTest, OfflineInTheMenuShowsTheWarningAndStays) {
    MenuClient c({.firstRun = false});
    c.device->reachable = false;
    // The loss is noticed with a delay, so the test waits a little over two seconds before it
    // looks for the warning.
    c.seconds(2.1f);
    EXPECT_TRUE(c.shown("NoInternet"));
    EXPECT_FALSE(core::vars(c.app).ConnectedToInternet);
    // A long time offline must not throw the player out of the menu; the warning is all that
    // changes.
    c.seconds(8.0f);
    EXPECT_TRUE(c.shown("GuestScreen"));
    c.device->reachable = true;
    c.seconds(2.0f);
    EXPECT_FALSE(c.shown("NoInternet"));
}

// The player leaves the end screen for the menu before the backend has answered the match
// report: the rating and "Match Stored." still arrive, and the menu shows the new rating.
TEST(MenuSceneTest, ResultRepliesOutliveTheMatchThatAsked) {
    MenuClient c({.before = account, .firstRun = false});
    c.frame();
    // Matchmaking sends this random match to the bot.
    core::vars(c.app).PercentageOfBotMatches = 100.0f;
    ASSERT_TRUE(c.tap("PlayButton"));
    c.seconds(5.0f);
    ASSERT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch);
    auto& match = botmatch::BotMatchManager::Instance(c.app)->match();
    // The goals are set before the end is called, so the match finishes as a win and asks for a
    // higher rating.
    match.setGoals(match::Side::Own, 3);
    match.finish();
    ASSERT_TRUE(c.untilShown("WinScreenMenuButton", 10.0f));
    ASSERT_EQ(c.requestsTo("increaserating.php"), 1u);
    // The gain is read from the request itself, so the test does not depend on how it is worked
    // out. It must be read now, since findPending() no longer finds a request once it is answered.
    const std::string gain =
        c.fake->requests()[*c.fake->findPending("increaserating.php")].field("increment").value();
    ASSERT_TRUE(c.tap("WinScreenMenuButton"));
    ASSERT_TRUE(c.untilShown("LoggedIn", 10.0f));
    // Without the answer the menu still shows the old rating, which proves that the change below
    // comes from the late reply.
    EXPECT_EQ(c.text("RatingText"), "150");
    ASSERT_TRUE(c.answer("increaserating.php", ""));
    ASSERT_TRUE(c.answer("storematch.php", ""));
    c.frame();
    // The expected rating is the stored 150 plus the gain that was sent; a gain of 10, for
    // example, would give "160" both in the prefs and on the screen that is already open.
    const std::string rating = std::to_string(150 + std::stoi(gain));
    EXPECT_EQ(c.prefs().getString("rating"), rating);
    EXPECT_EQ(c.text("RatingText"), rating);
    EXPECT_TRUE(c.app.log().contains("Match Stored."));
    EXPECT_TRUE(c.app.log().contains("Rating Updated."));
}

}  // namespace
}  // namespace tiltaro::testing
