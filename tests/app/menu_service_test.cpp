// The main menu against the real web service started as a child process: registration, login and
// logout by taps, the service's refusals in the error line for their time, the password reset by
// mailed code, the admin switches and versions, the ranking lists, the league moves and the
// profile edits, and a bot match whose rating gain reaches the menu and the rankings.
#include <gtest/gtest.h>

#include "botmatch/BotMatchManager.h"
#include "core/ProfileStore.h"
#include "core/Rules.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ScrollList.h"
#include "tests/app/MenuClient.h"
#include "tests/backend/WebServiceProcess.h"

namespace tiltaro::testing {
namespace {

constexpr const char* kToken = "TK-00000000000-0";
#ifdef TILTARO_WEB_EXE
constexpr const char* kWebExe = TILTARO_WEB_EXE;
#else
constexpr const char* kWebExe = "";
#endif
// Switches and list changes reach the game at once.
constexpr const char* kConfig = "switches_cache_ms = 0\nlists_cache_ms = 0\n";

class MenuServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (*kWebExe && std::filesystem::exists(kWebExe))
            service_ = new WebServiceProcess(kWebExe, kToken, kConfig);
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    void SetUp() override {
        if (!service_) GTEST_SKIP() << "tiltaro-web is not built";
        ASSERT_NE(service_->port(), 0) << service_->logText();
    }

    // A new phone, or the same phone after a restart of the app (its stores are kept).
    std::unique_ptr<MenuClient> phone(std::function<void(AppContext&)> before = {}) {
        auto c = std::make_unique<MenuClient>(
            MenuClientOptions{.backend = service_->baseUrl(), .before = std::move(before)});
        c->seconds(1.1f);  // the splash
        return c;
    }

    // Registers through the guest screen's form and waits for the logged-in menu.
    void registerByTaps(MenuClient& c, const std::string& name, const std::string& email) {
        ASSERT_TRUE(c.tap("GuestRegisterButton"));
        ASSERT_TRUE(c.type("register_username", name));
        ASSERT_TRUE(c.type("register_password", "Secret123"));
        ASSERT_TRUE(c.type("register_email", email));
        ASSERT_TRUE(c.tap("RegisterButton"));
        ASSERT_TRUE(c.untilShown("LoggedIn")) << service_->logText();
        ASSERT_EQ(c.text("UsernameText"), name);
    }

    void loginByTaps(MenuClient& c, const std::string& name, const std::string& password) {
        ASSERT_TRUE(c.tap("GuestLoginButton"));
        ASSERT_TRUE(c.type("login_username", name));
        ASSERT_TRUE(c.type("login_password", password));
        ASSERT_TRUE(c.tap("LoginButton"));
    }

    // The menu's three tutorial pages, read to the end.
    void readTutorialPages(MenuClient& c) {
        ASSERT_TRUE(c.tap("NextButton"));
        ASSERT_TRUE(c.tap("NextButton"));
        ASSERT_TRUE(c.tap("DoneButton"));
    }

    void logoutByTaps(MenuClient& c) {
        ASSERT_TRUE(c.tap("LogoutButton"));
        ASSERT_TRUE(c.tap("LogoutPanelNo"));
        ASSERT_TRUE(c.untilShown("GuestScreen"));
    }

    // The stores of a phone, carried into the next start of the app.
    static std::function<void(AppContext&)> sameDevice(MenuClient& old) {
        auto prefs = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
        for (std::string_view k : core::profile::kAccountKeys)
            if (k != "password" && old.prefs().hasKey(k))
                prefs->emplace_back(k, old.prefs().getString(k));
        auto credential = old.app.credentials().read();
        auto session = old.app.credentials().readSecret("session");
        return [prefs, credential, session](AppContext& a) {
            for (const auto& [k, v] : *prefs) a.prefs().setString(k, v);
            if (credential) a.credentials().store(*credential);
            if (session) a.credentials().storeSecret("session", *session);
        };
    }

    static std::vector<std::string> rowNames(MenuClient& c, const char* list) {
        std::vector<std::string> names;
        ScrollList* rows = c.app.find(list)->getComponent<ScrollList>();
        names.reserve(rows->rowCount());
        for (int i = 0; i < rows->rowCount(); ++i)
            names.push_back(rows->row(i)->children()[1]->getComponent<Text>()->text);
        return names;
    }

    static WebServiceProcess* service_;
};

WebServiceProcess* MenuServiceTest::service_ = nullptr;

TEST_F(MenuServiceTest, RegisterLogOutAndLogInAgain) {
    auto c = phone();
    ASSERT_TRUE(c->shown("GuestScreen"));
    registerByTaps(*c, "menu_ann", "ann@example.org");
    EXPECT_EQ(c->text("RatingText"), "0");
    EXPECT_TRUE(c->text("LeagueInfo").starts_with("Wooden League #"));
    EXPECT_EQ(c->sprite("FlagSpace"), "flagsrounded/turkey");
    // The registration restarted the menu, which checked the login: two starts, two events.
    EXPECT_EQ(c->analytics->events, (std::vector<std::string>{"check", "login", "check", "login"}));

    const std::string id = c->prefs().getString("id");
    const std::string session = c->app.credentials().readSecret("session").value_or("");
    logoutByTaps(*c);
    EXPECT_FALSE(c->prefs().hasKey("username"));
    // The service has ended the session too: a write with it is refused.
    ASSERT_TRUE(c->until([&] { return c->app.log().contains("Logged Out."); }));
    c->app.credentials().storeSecret("session", session);
    c->menu().fetchLeagueList(id, "1");
    ASSERT_TRUE(c->until([&] { return c->app.http().inFlight() == 0; }));
    EXPECT_TRUE(c->app.log().contains("403"));
    c->app.credentials().removeSecret("session");
    loginByTaps(*c, "menu_ann", "Secret123");
    ASSERT_TRUE(c->untilShown("LoggedIn"));
    EXPECT_EQ(c->text("UsernameText"), "menu_ann");
    EXPECT_EQ(c->prefs().getString("email"), "ann@example.org");
}

TEST_F(MenuServiceTest, RefusalsStayOnTheirFormUntilThePlayerChangesIt) {
    auto c = phone();
    registerByTaps(*c, "menu_bea", "bea@example.org");
    logoutByTaps(*c);

    loginByTaps(*c, "menu_bea", "not-her-password");
    ASSERT_TRUE(c->until([&] { return c->shown("LoginForm") && c->text("LoginMessage") != ""; }));
    EXPECT_TRUE(c->shown("LoginForm"));
    EXPECT_EQ(c->text("LoginMessage"), "Wrong username or password.");
    c->seconds(4.0f);
    EXPECT_EQ(c->text("LoginMessage"), "Wrong username or password.");
    EXPECT_FALSE(c->prefs().hasKey("username"));

    ASSERT_TRUE(c->tap("CreateAccountButton"));
    ASSERT_TRUE(c->type("register_username", "menu_bea"));
    ASSERT_TRUE(c->type("register_password", "Secret123"));
    ASSERT_TRUE(c->type("register_email", "bea2@example.org"));
    ASSERT_TRUE(c->tap("RegisterButton"));
    ASSERT_TRUE(
        c->until([&] { return c->text("RegisterMessage").find("taken") != std::string::npos; }));
    EXPECT_TRUE(c->shown("RegisterForm"));
    EXPECT_EQ(c->text("RegisterMessage"), "This username or e-mail address is already taken.");
    c->seconds(4.0f);
    EXPECT_EQ(c->text("RegisterMessage"), "This username or e-mail address is already taken.");
}

TEST_F(MenuServiceTest, ForgottenPasswordByTheMailedCode) {
    {
        auto first = phone();
        registerByTaps(*first, "menu_cid", "cid@example.org");
    }
    auto c = phone();
    ASSERT_TRUE(c->tap("GuestLoginButton"));
    ASSERT_TRUE(c->tap("ForgotPasswordLink"));
    ASSERT_TRUE(c->type("forgotpass_email", "cid@example.org"));
    ASSERT_TRUE(c->tap("SendCodeButton"));
    ASSERT_TRUE(c->shown("ResetPasswordScreen"));
    ASSERT_TRUE(c->until([&] { return c->text("ResetMessage") != ""; }));
    EXPECT_EQ(c->text("ResetMessage"),
              "If an account uses this e-mail address, a reset code is on its way to it.");
    auto code = service_->mailedCode("cid@example.org");
    ASSERT_TRUE(code) << "no reset mail in the outbox";

    ASSERT_TRUE(c->type("resetpass_phrase", *code));
    ASSERT_TRUE(c->type("resetpass_new", "Brand-new-1"));
    ASSERT_TRUE(c->tap("ResetButton"));
    ASSERT_TRUE(c->untilShown("LoggedIn"));
    EXPECT_EQ(c->text("UsernameText"), "menu_cid");
    EXPECT_EQ(core::profile::readPassword(c->app.credentials()), "Brand-new-1");
}

TEST_F(MenuServiceTest, AdminSwitchesReachTheMenu) {
    ASSERT_TRUE(service_->admin({"set-maintenance", "1"}));
    ASSERT_TRUE(service_->admin({"set-bot-percentage", "100"}));
    auto c = phone();
    ASSERT_TRUE(c->untilShown("MaintenancePrompt"));
    EXPECT_FLOAT_EQ(core::vars(c->app).PercentageOfBotMatches, 100.0f);

    ASSERT_TRUE(service_->admin({"set-maintenance", "0"}));
    ASSERT_TRUE(c->tap("MaintenancePromptYes"));
    ASSERT_TRUE(c->untilShown("GuestScreen"));
    c->seconds(0.2f);
    EXPECT_FALSE(c->shown("MaintenancePrompt"));
    ASSERT_TRUE(c->tap("GuestFriendButton"));
    EXPECT_TRUE(c->shown("PlayFriendDisabledPrompt"));

    ASSERT_TRUE(service_->admin({"set-bot-percentage", "50"}));
    auto d = phone();
    d->until([&] { return core::vars(d->app).PercentageOfBotMatches == 50.0f; });
    EXPECT_FLOAT_EQ(core::vars(d->app).PercentageOfBotMatches, 50.0f);
    ASSERT_TRUE(d->tap("GuestFriendButton"));
    EXPECT_TRUE(d->shown("FriendGameScreen"));
}

TEST_F(MenuServiceTest, VersionWindowsForAnOptionalAndAForcedRelease) {
    // Released versions stay; a service of its own keeps them from the other tests.
    WebServiceProcess releases(kWebExe, kToken, kConfig);
    ASSERT_NE(releases.port(), 0) << releases.logText();
    auto start = [&] {
        return std::make_unique<MenuClient>(MenuClientOptions{.backend = releases.baseUrl()});
    };
    ASSERT_TRUE(releases.admin({"publish-version", "1.10"}));
    auto c = start();
    ASSERT_TRUE(c->untilShown("VersionWindow"));
    EXPECT_FALSE(c->shown("ForceVersionWindow"));
    ASSERT_TRUE(c->tap("VersionWindowNo"));
    EXPECT_FALSE(c->shown("VersionWindow"));

    ASSERT_TRUE(releases.admin({"publish-version", "1.20", "--force"}));
    auto d = start();
    ASSERT_TRUE(d->untilShown("ForceVersionWindow"));
    EXPECT_FALSE(d->shown("VersionWindow"));
}

TEST_F(MenuServiceTest, RankingListsShowTheOwnRowInRed) {
    {
        auto other = phone();
        registerByTaps(*other, "menu_dot", "dot@example.org");
    }
    auto c = phone();
    registerByTaps(*c, "menu_eli", "eli@example.org");
    ASSERT_TRUE(c->tap("RankingsButton"));
    ASSERT_TRUE(c->shown("TopListPanel"));
    struct Tab {
        const char* tab;
        const char* list;
    };
    // The panel opens on the league list; the other two come with their tabs.
    for (Tab t : {Tab{nullptr, "LeagueListScroll"}, Tab{"CountryTab", "CountryListScroll"},
                  Tab{"GlobalTab", "GlobalListScroll"}}) {
        SCOPED_TRACE(t.list);
        if (t.tab) {
            ASSERT_TRUE(c->tap(t.tab));
        }
        ASSERT_TRUE(c->until([&] { return !rowNames(*c, t.list).empty(); }));
        std::vector<std::string> names = rowNames(*c, t.list);
        auto own = std::find(names.begin(), names.end(), "menu_eli");
        ASSERT_NE(own, names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "menu_dot"), names.end());
        ScrollList* rows = c->app.find(t.list)->getComponent<ScrollList>();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const Color color = rows->row(i)->children()[1]->getComponent<Text>()->color;
            EXPECT_EQ(color.r == 1.0f && color.g == 0.0f && color.b == 0.0f, names[i] == "menu_eli")
                << names[i];
            EXPECT_EQ(rows->row(i)->children()[0]->getComponent<Text>()->text,
                      std::to_string(i + 1));
        }
        // Only the list asked for is shown.
        for (const char* other : {"LeagueListScroll", "CountryListScroll", "GlobalListScroll"}) {
            if (std::string(other) != t.list) {
                EXPECT_EQ(c->app.find(other), nullptr);
            }
        }
    }
    ASSERT_TRUE(c->tap("TopListCloseButton"));
    EXPECT_FALSE(c->shown("TopListPanel"));
    EXPECT_TRUE(c->shown("LoggedIn"));
}

TEST_F(MenuServiceTest, QualificationAfterTheStreakAndTheDropWindow) {
    auto c = phone();
    registerByTaps(*c, "menu_fay", "fay@example.org");
    // Twenty bot-match wins as the bot match reports them, five points each: rating 100 (level 2)
    // and a streak the service has seen.
    const std::string id = c->prefs().getString("id");
    auto report = [&](bool won, int matches) {
        for (int i = 0; i < matches; ++i) {
            if (won) c->client().increaseRating(id, 5);
            c->client().storeMatch(id, "0", won ? id : "0", won ? "3" : "0", won ? "1" : "2");
            ASSERT_TRUE(c->until([&] { return c->app.http().inFlight() == 0; }));
        }
    };
    report(true, 20);
    EXPECT_EQ(c->prefs().getString("rating"), "100");

    // The next start of the app checks the login, copies the streak and moves the player up.
    auto d = phone(sameDevice(*c));
    ASSERT_TRUE(d->untilShown("QualifyWindow"));
    EXPECT_EQ(d->text("QualifyWindowText"), "You are qualified for Bronze league!");
    EXPECT_EQ(d->prefs().getString("league_type"), "1");
    ASSERT_TRUE(d->until([&] { return d->app.http().inFlight() == 0; }));
    EXPECT_TRUE(d->app.log().contains("Qualified"));
    // The account's record was not tutored yet: the menu's pages lie over the window until read.
    ASSERT_TRUE(d->shown("UserTutorialScreen"));
    readTutorialPages(*d);
    ASSERT_TRUE(d->tap("QualifyWindowYes"));
    EXPECT_FALSE(d->shown("QualifyWindow")) << "Bronze needs level 4";
    EXPECT_EQ(d->text("LeagueInfo"), "Bronze League #" + d->prefs().getString("league"));
    EXPECT_EQ(d->sprite("ProfileBadge"), "leagues/1");

    // Six lost matches in a row: the next login check brings the drop window.
    c = std::move(d);
    report(false, 6);
    auto e = phone(sameDevice(*c));
    ASSERT_TRUE(e->untilShown("DropWindow"));
    EXPECT_EQ(e->text("DropWindowText"), "You have dropped to Wooden league.");
    EXPECT_EQ(e->prefs().getString("league_type"), "0");
    ASSERT_TRUE(e->until([&] { return e->app.http().inFlight() == 0; }));
    EXPECT_TRUE(e->app.log().contains("Dropped")) << service_->logText();
    // The last login check may have read the record before it was marked tutored.
    if (e->shown("UserTutorialScreen")) readTutorialPages(*e);
    ASSERT_TRUE(e->tap("DropWindowYes"));
    EXPECT_FALSE(e->shown("DropWindow"));
    EXPECT_EQ(e->sprite("ProfileBadge"), "leagues/0");
}

TEST_F(MenuServiceTest, ProfileEditsReachTheService) {
    auto c = phone();
    registerByTaps(*c, "menu_gus", "gus@example.org");
    ASSERT_TRUE(c->tap("ProfileButton"));
    ASSERT_TRUE(c->tap("EditProfileButton"));
    ASSERT_TRUE(c->shown("EditProfileScreen"));
    c->seconds(0.1f);
    EXPECT_EQ(c->text("CountryDropdown"), "Turkey");

    ASSERT_TRUE(c->tap("Skin3Button"));
    ASSERT_TRUE(c->until([&] { return c->text("StatusText") == "Skin Set!"; }));
    EXPECT_EQ(c->text("Skin3Button"), "CHOSEN");
    EXPECT_EQ(c->text("Skin1Button"), "");
    EXPECT_EQ(c->prefs().getString("skincolor"), "3");

    ASSERT_TRUE(c->tap("CountryDropdown"));
    Dropdown* picker = c->app.find("CountryDropdown")->getComponent<Dropdown>();
    const auto& options = picker->options();
    const int chile =
        static_cast<int>(std::find(options.begin(), options.end(), "Chile") - options.begin());
    picker->list()->scrollToRow(chile);
    c->frame();
    ASSERT_TRUE(c->tap("Item " + std::to_string(chile)));
    ASSERT_TRUE(c->tap("SetFlagButton"));
    ASSERT_TRUE(c->until([&] { return c->text("StatusText") == "Flag Set!"; }));
    EXPECT_EQ(c->sprite("CountryFlag"), "flagsrounded/chile");
    EXPECT_EQ(c->prefs().getString("country"), "Chile");

    ASSERT_TRUE(c->type("newPassword", "Other-pass-2"));
    ASSERT_TRUE(c->tap("ChangePasswordButton"));
    ASSERT_TRUE(
        c->until([&] { return c->text("StatusText") == "Your password has been changed."; }));
    EXPECT_EQ(core::profile::readPassword(c->app.credentials()), "Other-pass-2");

    // A password the service would refuse says why on the screen and is not kept.
    ASSERT_TRUE(c->type("newPassword", "abc"));
    ASSERT_TRUE(c->tap("ChangePasswordButton"));
    EXPECT_EQ(c->text("EditProfileErrorText"), "Your password needs at least 6 characters.");
    EXPECT_EQ(core::profile::readPassword(c->app.credentials()), "Other-pass-2");

    // The next login check brings back all three from the service.
    ASSERT_TRUE(c->tap("EditProfileBackButton"));
    ASSERT_TRUE(c->tap("ProfileBackButton"));
    logoutByTaps(*c);
    loginByTaps(*c, "menu_gus", "Other-pass-2");
    ASSERT_TRUE(c->untilShown("LoggedIn"));
    EXPECT_EQ(c->prefs().getString("skincolor"), "3");
    EXPECT_EQ(c->prefs().getString("country"), "Chile");
    EXPECT_EQ(c->sprite("FlagSpace"), "flagsrounded/chile");
}

TEST_F(MenuServiceTest, ABotMatchWinShowsInTheMenuAndTheRankings) {
    auto c = phone();
    registerByTaps(*c, "menu_hal", "hal@example.org");
    c->prefs().setString("matchtutored", "1");  // past the tutorial match, on to a real one
    core::vars(c->app).PercentageOfBotMatches = 100.0f;  // and matchmaking sends it to the bot
    ASSERT_TRUE(c->tap("PlayButton"));
    c->seconds(5.0f);
    ASSERT_EQ(c->app.activeSceneIndex(), core::scene::kBotMatch);
    auto& match = botmatch::BotMatchManager::Instance(c->app)->match();
    match.setGoals(match::Side::Own, 3);
    match.finish();
    ASSERT_TRUE(c->untilShown("WinScreenMenuButton"));
    ASSERT_TRUE(c->tap("WinScreenMenuButton"));
    ASSERT_TRUE(c->untilShown("LoggedIn"));
    // The login check brought the new account's record, not yet tutored: the menu's pages show
    // once, and the service hears of it.
    ASSERT_TRUE(c->shown("UserTutorialScreen"));
    readTutorialPages(*c);
    ASSERT_TRUE(c->until([&] { return c->app.log().contains("Tutorial Ok."); }));
    ASSERT_TRUE(c->until([&] { return c->text("RatingText") != "0"; }));
    const std::string rating = c->text("RatingText");
    EXPECT_GT(std::stoi(rating), 0);
    ASSERT_TRUE(c->until([&] { return c->app.log().contains("Match Stored."); }));

    ASSERT_TRUE(c->tap("RankingsButton"));
    ASSERT_TRUE(c->until([&] { return !rowNames(*c, "LeagueListScroll").empty(); }));
    std::vector<std::string> names = rowNames(*c, "LeagueListScroll");
    auto own = std::find(names.begin(), names.end(), "menu_hal");
    ASSERT_NE(own, names.end());
    ScrollList* rows = c->app.find("LeagueListScroll")->getComponent<ScrollList>();
    EXPECT_EQ(
        rows->row(static_cast<int>(own - names.begin()))->children()[2]->getComponent<Text>()->text,
        rating);
}

}  // namespace
}  // namespace tiltaro::testing
