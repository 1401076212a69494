// The client against the real web service started as a child process on loopback: accounts,
// session-guarded writes, the league list and the password reset by mailed code.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/BackendRequest.h"
#include "core/ProfileStore.h"
#include "platform/http/CurlHttpClient.h"
#include "protocol/web/Exchanges.h"
#include "tests/backend/BackendApp.h"
#include "tests/backend/WebServiceProcess.h"

namespace tiltaro::testing {
namespace {

// Runs the client over real HTTP against one service process shared by the suite, so accounts
// outlive the test that made them and each test registers names of its own. SetUp gives every test
// a new BackendApp. Login-style calls go through expectWelcome, which waits for the callback and
// parses the player, while other exchanges are started directly and awaited with runToIdle.
// Results are checked on the client, in its preferences, log and screens, and often again through
// a new login that reports what the service has stored.
constexpr const char* kToken = "TK-00000000000-0";

class WebServiceTest : public ::testing::Test {
protected:
    // If TILTARO_WEB_EXE is not defined or names no existing file, service_ stays null and SetUp
    // skips each test.
    static void SetUpTestSuite() {
#ifdef TILTARO_WEB_EXE
        if (std::filesystem::exists(TILTARO_WEB_EXE))
            service_ = new WebServiceProcess(TILTARO_WEB_EXE, kToken);
#endif
    }
    static void TearDownTestSuite() {
        delete service_;
        // Deleting null is harmless, so the skipped case needs no check. The reset leaves no stale
        // pointer if the suite is set up again in the same process, as happens with
        // --gtest_repeat.
        service_ = nullptr;
    }

    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so no body meets a
        // null client.
        if (!service_) GTEST_SKIP() << "tiltaro-web is not built";
        ASSERT_NE(service_->port(), 0) << service_->logText();
        client =
            std::make_unique<BackendApp>(std::make_unique<CurlHttpClient>(), service_->baseUrl());
    }

    // Runs one login-style exchange to its callback and reads the Player it brought.
    backend::Player expectWelcome(const std::function<void()>& start) {
        // Waiting for the list to grow, and not merely to be filled, keeps an earlier login from
        // passing as this one.
        const size_t before = client->logins.size();
        start();
        EXPECT_TRUE(client->tickUntil([&] { return client->logins.size() > before; }))
            << service_->logText();
        // ASSERT macros need a void function, so the failure is recorded above and an empty Player
        // returned, on which the caller's own checks can fail.
        if (client->logins.size() <= before) return {};
        const LoginAnswer& answer = client->logins.back();
        EXPECT_EQ(answer.status, 1) << answer.text;
        return backend::parsePlayer(answer.text).value_or(backend::Player{});
    }

    backend::Player registerAccount(const std::string& name, const std::string& email) {
        return expectWelcome([&] {
            client->menu->registerAccount(name, "Secret123", email, "Turkey",
                                          client->loginCallback());
        });
    }

    // What the login screen keeps of an account for later requests.
    void keepProfile(const backend::Player& p) {
        // The session is not copied here, since the exchange itself has already stored it in the
        // credentials. The tier is left out too, so a test that changes tiers has to store
        // league_type itself.
        client->prefs->setString("id", p.id);
        client->prefs->setString("username", p.username);
        client->prefs->setString("league", p.league);
        client->prefs->setString("rating", p.rating);
    }

    // A failed ASSERT returns only from this helper: the test is marked as failed but goes on.
    void runToIdle() { ASSERT_TRUE(client->tickUntilIdle()) << service_->logText(); }

    static WebServiceProcess* service_;
    std::unique_ptr<BackendApp> client;
};

WebServiceProcess* WebServiceTest::service_ = nullptr;

TEST_F(WebServiceTest, AccountWritesNeedTheSessionOfTheirPlayer) {
    backend::Player ann = registerAccount("e2e_ann", "ann@example.org");
    ASSERT_FALSE(ann.id.empty());
    EXPECT_EQ(ann.rating, "0");
    EXPECT_EQ(ann.league_type, "0");
    EXPECT_EQ(client->credentials->readSecret("session"), ann.session);

    backend::Player login = expectWelcome(
        [&] { client->menu->checkLogin("e2e_ann", "Secret123", client->loginCallback()); });
    EXPECT_EQ(login.id, ann.id);
    EXPECT_EQ(login.password, "Secret123");
    // The phone's device token from the sign-up went along and is known to the account.
    EXPECT_EQ(ann.device.size(), 43u);
    EXPECT_EQ(login.device, ann.device);
    EXPECT_EQ(client->credentials->readSecret("device"), ann.device);
    ASSERT_FALSE(login.session.empty());
    EXPECT_EQ(client->credentials->readSecret("session"), login.session);
    keepProfile(login);

    client->client().storeMatch(ann.id, "0", ann.id, "3", "1");
    client->client().increaseRating(ann.id, 10);  // what a win over the bot gives at rating 0
    runToIdle();
    EXPECT_EQ(client->logCount("Match Stored."), 1u);
    EXPECT_EQ(client->logCount("Rating Updated."), 1u);
    EXPECT_EQ(client->prefs->getString("rating"), "10");

    // Without the session, with a forged one and with another player's: refused, nothing stored.
    backend::Player bob = registerAccount("e2e_bob_other", "bob.other@example.org");
    const std::optional<std::string> sessions[] = {std::nullopt, "forged-session", bob.session};
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.value_or("(none)"));
        if (session)
            client->credentials->storeSecret("session", *session);
        else
            client->credentials->removeSecret("session");
        client->app.log().clear();
        client->client().storeMatch(ann.id, "0", ann.id, "5", "0");
        client->client().increaseRating(ann.id, 100);
        runToIdle();
        EXPECT_EQ(client->logCount("Match Stored."), 0u);
        EXPECT_EQ(client->logCount("Rating Updated."), 0u);
        EXPECT_EQ(client->logCount("403"), 2u);
        EXPECT_EQ(client->prefs->getString("rating"), "10");
    }

    // The accepted writes, and only they, are on the account.
    backend::Player again = expectWelcome(
        [&] { client->menu->checkLogin("e2e_ann", "Secret123", client->loginCallback()); });
    EXPECT_EQ(again.rating, "10");
    EXPECT_EQ(again.matches, "1");
    EXPECT_EQ(again.wins, "1");
    EXPECT_EQ(again.scored, "3");
    EXPECT_EQ(again.received, "1");

    client->menu->fetchLeagueList(ann.id, again.league);
    runToIdle();
    std::vector<std::string> names = BackendApp::names(client->leagueRows);
    auto own = std::find(names.begin(), names.end(), "e2e_ann");
    ASSERT_NE(own, names.end());
    GameObject* row = client->leagueRows->row(static_cast<int>(own - names.begin()));
    EXPECT_EQ(row->children()[2]->getComponent<Text>()->text, "10");
    EXPECT_EQ(row->children()[3]->getComponent<Image>()->sprite, "flagsrounded/turkey");
}

// The service answers every script of the shared catalogue (never "unknown script") and only
// those; with empty fields each one refuses the form itself.
TEST_F(WebServiceTest, RoutesEveryCatalogueExchange) {
    auto statusOf = [&](const webapi::ExchangeView& e) {
        std::optional<HttpResult> result;
        std::vector<std::string> values(e.fields.size());
        client->app.http().postForm(
            service_->baseUrl() + std::string(e.script),
            backend::buildForm(client->app, {service_->baseUrl(), kToken}, e, values),
            [&](const HttpResult& r) { result = r; }, {});
        EXPECT_TRUE(client->tickUntil([&] { return result.has_value(); }));
        return result ? result->status : 0L;
    };
    for (const webapi::ExchangeView& e : webapi::kAllExchanges) {
        const long status = statusOf(e);
        EXPECT_TRUE(status == 200 || status == 400 || status == 403) << e.script << ": " << status;
    }
    constexpr webapi::Exchange<0> kUnknown{"getsecrets.php", {}, webapi::ReplyKind::Text, false};
    EXPECT_EQ(statusOf(kUnknown), 404);
}

// Pushed out by ten newer sessions (ten other phones logging in), the phone's session is renewed
// with its stored login the next time it names the player, and the list still comes.
TEST_F(WebServiceTest, AnEvictedSessionIsRenewedWithTheStoredLogin) {
    backend::Player gus = registerAccount("e2e_gus", "gus@example.org");
    keepProfile(gus);
    core::profile::writeKey(*client->prefs, *client->credentials, "password", "Secret123");
    const std::string old = gus.session;
    for (int i = 0; i < 10; ++i)
        expectWelcome(
            [&] { client->menu->checkLogin("e2e_gus", "Secret123", client->loginCallback()); });
    client->credentials->storeSecret("session", old);
    client->menu->fetchLeagueList(gus.id, gus.league);
    runToIdle();
    // The list (which the service may answer from its short cache) came instead of a refusal.
    EXPECT_GT(client->leagueRows->rowCount(), 0);
    EXPECT_NE(client->credentials->readSecret("session").value_or(old), old);
    EXPECT_TRUE(client->app.log().contains("Session expired"));
}

TEST_F(WebServiceTest, RefusedRegistrationAndLoginComeBackThroughTheCallback) {
    registerAccount("e2e_cat", "cat@example.org");
    client->menu->registerAccount("e2e_cat", "Secret123", "cat2@example.org", "Turkey",
                                  client->loginCallback());
    client->menu->checkLogin("e2e_cat", "not-the-password", client->loginCallback());
    runToIdle();
    ASSERT_EQ(client->logins.size(), 3u);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(client->logins[i].status, 0);
        EXPECT_FALSE(client->logins[i].text.empty());
    }
}

TEST_F(WebServiceTest, QualificationAndDropMoveTheAccountBetweenTiers) {
    backend::Player eve = registerAccount("e2e_eve", "eve@example.org");
    keepProfile(eve);
    client->prefs->setString("league_type", eve.league_type);
    // The service moves a tier only when the stored streaks allow it: up from tier 0 after two
    // wins in a row at level 2, each win raising the rating by what a win over the bot gives.
    for (int rating = 0; rating < 100;) {
        int gain = std::max(5, (50 - rating) / 5);
        client->client().storeMatch(eve.id, "0", eve.id, "1", "0");
        client->client().increaseRating(eve.id, gain);
        runToIdle();
        rating += gain;
    }

    client->menu->moveUpALeague();
    runToIdle();
    EXPECT_EQ(client->logCount("Qualified"), 1u) << service_->logText();
    EXPECT_EQ(client->prefs->getString("league_type"), "1");
    backend::Player up = expectWelcome(
        [&] { client->menu->checkLogin("e2e_eve", "Secret123", client->loginCallback()); });
    EXPECT_EQ(up.league_type, "1");
    EXPECT_EQ(up.league, client->prefs->getString("league"));

    for (int i = 0; i < 6; ++i) client->client().storeMatch(eve.id, "0", "0", "0", "1");
    runToIdle();
    client->menu->moveDownALeague();
    runToIdle();
    EXPECT_EQ(client->logCount("Dropped"), 1u) << service_->logText();
    EXPECT_EQ(client->prefs->getString("league_type"), "0");
    backend::Player down = expectWelcome(
        [&] { client->menu->checkLogin("e2e_eve", "Secret123", client->loginCallback()); });
    EXPECT_EQ(down.league_type, "0");
    EXPECT_EQ(down.league, client->prefs->getString("league"));
}

TEST_F(WebServiceTest, SystemSwitchesComeFromTheService) {
    core::vars(client->app).PercentageOfBotMatches = -1.0f;
    client->menu->fetchSystemStatus();
    runToIdle();
    EXPECT_GE(core::vars(client->app).PercentageOfBotMatches, 0.0f);
    EXPECT_FALSE(client->maintenancePrompt->activeSelf());
}

TEST_F(WebServiceTest, PasswordResetWithTheMailedCode) {
    registerAccount("e2e_dan", "dan@example.org");
    // Afresh, as on the forgot-password screen of a device without an account.
    client = std::make_unique<BackendApp>(std::make_unique<CurlHttpClient>(), service_->baseUrl());

    client->menu->requestResetCode("dan@example.org", "111111");
    runToIdle();
    EXPECT_EQ(client->resetMessage->text,
              "If an account uses this e-mail address, a reset code is on its way to it.");
    auto code = service_->mailedCode("dan@example.org");
    ASSERT_TRUE(code) << "no reset mail in the outbox";

    // A made-up code, also the one the client itself offered, is refused with the error line.
    std::string wrong = *code == "111111" ? "222222" : "111111";
    client->menu->resetPassword("dan@example.org", wrong, "Brand-new-1");
    runToIdle();
    EXPECT_EQ(client->resetMessage->text, "The reset code is wrong or has expired.");
    EXPECT_FALSE(client->prefs->hasKey("username"));
    EXPECT_FALSE(core::profile::hasPassword(*client->credentials));

    client->menu->resetPassword("dan@example.org", *code, "Brand-new-1");
    runToIdle();
    EXPECT_EQ(client->app.activeSceneIndex(), 0);
    EXPECT_EQ(client->prefs->getString("username"), "e2e_dan");
    EXPECT_EQ(core::profile::readPassword(*client->credentials), "Brand-new-1");

    expectWelcome(
        [&] { client->menu->checkLogin("e2e_dan", "Brand-new-1", client->loginCallback()); });
    client->menu->checkLogin("e2e_dan", "Secret123", client->loginCallback());
    runToIdle();
    EXPECT_EQ(client->logins.back().status, 0);
}

}  // namespace
}  // namespace tiltaro::testing
