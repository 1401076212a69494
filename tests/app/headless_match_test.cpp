/*
 * Runs whole game clients without a screen and checks what a player can do in a bot match: flick
 * the coin, quit through the dialog, tap a panel that lies over the coin. guest() and account()
 * prepare the ClientOptions, HeadlessClient starts an app from them, and a test then steps frames,
 * sends input and reads back the scene, the shown objects or the match. Each test builds its own
 * clients, so nothing carries over between tests. Managers are looked up by app context, which
 * lets two clients run in one process.
 */
#include <gtest/gtest.h>

#include "HeadlessClient.h"
#include "botmatch/BotMatchManager.h"
#include "botmatch/ShotController.h"
#include "core/Vars.h"

namespace tiltaro::app {
namespace {

using testing::ClientOptions;
using testing::HeadlessClient;

// Sets no scene: the tests rely on the default being the bot match.
ClientOptions guest() {
    ClientOptions o;
    o.resourceDir = TILTARO_TEST_RESOURCES;
    return o;
}

ClientOptions account(const char* rating, const char* league) {
    ClientOptions o = guest();
    // The capture copies the two pointers, not their characters, so the strings must live until
    // the client has called this. Literals do.
    o.prefs = [=](IPreferences& p) { testing::loggedIn(p, rating, league); };
    return o;
}

TEST(HeadlessMatch, ComesFromTheMenuWithTheObjectsThatLiveAcrossScenes) {
    HeadlessClient c(guest());
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch);
    EXPECT_EQ(c.prefs().getString("randomHostJoin"), "random");
    EXPECT_NE(c.app.find("BackendClient"), nullptr);
    EXPECT_NE(c.app.find("AdsManager"), nullptr);
}

TEST(HeadlessMatch, AFlickThroughThePointerMovesTheCoinTowardTheDrag) {
    HeadlessClient c(guest());
    c.step(2);
    auto* manager = botmatch::BotMatchManager::Instance(c.app);
    ASSERT_NE(manager, nullptr);
    GameObject* coinObject = c.app.findWithTag("coin");
    ASSERT_NE(coinObject, nullptr);
    // A copy of the position, so it still holds the starting point after the coin has moved.
    const Vec2 coin = coinObject->transform().position().xy();
    c.flick(coin, coin + Vec2{0.0f, 2.0f}, 1);
    c.step(30);
    const Vec2 moved = coinObject->transform().position().xy();
    EXPECT_GT(moved.y, coin.y + 1.0f);
    EXPECT_NEAR(moved.x, coin.x, 0.05f);
    EXPECT_TRUE(manager->match().lastFlickMade());
}

// Two phones in one process: each context has its own instances, tuning values and scene.
TEST(TwoPhones, RunSideBySideWithoutSharingState) {
    ClientOptions menu = guest();
    menu.seed = 2;
    menu.scene = core::scene::kMenu;
    testing::TwoClients phones(guest(), menu);
    phones.step(30);
    auto* shotA = botmatch::ShotController::Instance(phones.a.app);
    ASSERT_NE(shotA, nullptr);
    // The menu scene has no ShotController. Null here while the other phone has one shows that the
    // lookup goes by context, not by process.
    EXPECT_EQ(botmatch::ShotController::Instance(phones.b.app), nullptr);
    EXPECT_EQ(&shotA->gameObject().app(), &phones.a.app);
    EXPECT_EQ(phones.b.app.activeSceneIndex(), core::scene::kMenu);
    EXPECT_NE(&core::vars(phones.a.app), &core::vars(phones.b.app));
}

TEST(HeadlessMatch, QuitAsksFirstAndLeavesForTheMenuWithoutAReport) {
    HeadlessClient c(account("100", "2"));
    c.step(2);
    ASSERT_TRUE(c.tap("QuitButton"));
    ASSERT_TRUE(c.shown("SureQuitPanel"));
    ASSERT_TRUE(c.tap("SureQuitNo"));
    EXPECT_FALSE(c.shown("SureQuitPanel"));
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kBotMatch);
    ASSERT_TRUE(c.tap("QuitButton"));
    ASSERT_TRUE(c.tap("SureQuitYes"));
    EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kMenu);
    // Checked with a logged-in account, so the missing report cannot be put down to playing as a
    // guest.
    EXPECT_EQ(c.requestsTo("storematch.php"), 0u);
}

TEST(HeadlessMatch, ATapOnAPanelOverTheCoinIsNotAFlick) {
    HeadlessClient c(guest());
    c.step(2);
    GameObject* coin = c.app.findWithTag("coin");
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(c.tap("QuitButton"));
    ASSERT_TRUE(c.shown("SureQuitPanel"));

    const Vec2 at = c.screen(coin->transform().position().xy());
    // Press and release go into separate frames, so the app sees the finger down for one tick
    // before it lifts.
    c.app.input().beginFrame();
    c.app.input().pointerDown(at);
    c.app.tick(HeadlessClient::kFrame);
    c.app.input().beginFrame();
    c.app.input().pointerUp(at);
    c.app.tick(HeadlessClient::kFrame);
    const match::Match& m = botmatch::BotMatchManager::Instance(c.app)->match();
    EXPECT_FALSE(m.lastFlickMade()) << "the shot was spent by a tap on the panel";
    EXPECT_EQ(m.shotsLeft(), 1);
}

}  // namespace
}  // namespace tiltaro::app
