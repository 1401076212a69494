#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "app/sim/MatchSetup.h"
#include "botmatch/coinShoot.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app {
namespace {

struct HeadlessMatch : ::testing::Test {
    AppContext app;
    FakeHttpClient* http = nullptr;
    void start(std::optional<Account> account = std::nullopt) {
        app.log().setEcho(false);
        MatchSetup setup;
        setup.resourceDir = TILTARO_TEST_RESOURCES;
        setup.account = account;
        http = &startHeadless(app, setup, kBotMatchScene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.tick(1.0f / 60.0f);
            app.input().beginFrame();
        }
    }
    Vec2 screen(Vec2 world) { return app.mainCamera()->worldToScreenPoint(world); }
};

TEST_F(HeadlessMatch, ComesFromTheMenuWithTheObjectsThatLiveAcrossScenes) {
    start();
    EXPECT_EQ(app.activeSceneIndex(), kBotMatchScene);
    EXPECT_EQ(app.prefs().getString("randomHostJoin"), "random");
    EXPECT_NE(app.find("WebCommunication"), nullptr);
    EXPECT_NE(app.find("AdsManager"), nullptr);
}

TEST_F(HeadlessMatch, AFlickThroughThePointerMovesTheCoinTowardTheDrag) {
    start();
    frames(2);
    auto* shot = botmatch::coinShoot::Instance(app);
    ASSERT_NE(shot, nullptr);
    GameObject* coinObject = app.findWithTag("coin");
    ASSERT_NE(coinObject, nullptr);
    Vec2 coin = coinObject->transform().position().xy();
    app.input().pointerDown(screen(coin));
    frames(1);
    app.input().pointerMove(screen(coin + Vec2{0.0f, 2.0f}));
    frames(1);
    app.input().pointerUp(screen(coin + Vec2{0.0f, 2.0f}));
    frames(30);
    EXPECT_EQ(shot->currentCoin, coinObject);
    Vec2 moved = coinObject->transform().position().xy();
    EXPECT_GT(moved.y, coin.y + 1.0f);
    EXPECT_NEAR(moved.x, coin.x, 0.05f);
    EXPECT_TRUE(shot->coinShot);
}

}  // namespace
}  // namespace tiltaro::app

namespace tiltaro::app {
namespace {

// Two phones in one process: each context has its own instances, tuning values and scene.
TEST(TwoClients, RunSideBySideWithoutSharingState) {
    AppContext a, b;
    a.log().setEcho(false);
    b.log().setEcho(false);
    MatchSetup setup;
    setup.resourceDir = TILTARO_TEST_RESOURCES;
    startHeadless(a, setup, kBotMatchScene);
    setup.seed = 2;
    startHeadless(b, setup, kStartScene);
    for (int i = 0; i < 30; ++i) {
        a.tick(1.0f / 60.0f);
        b.tick(1.0f / 60.0f);
    }
    auto* shotA = botmatch::coinShoot::Instance(a);
    ASSERT_NE(shotA, nullptr);
    EXPECT_EQ(botmatch::coinShoot::Instance(b), nullptr);
    EXPECT_EQ(&shotA->gameObject().app(), &a);
    EXPECT_EQ(b.activeSceneIndex(), kStartScene);
    EXPECT_NE(&core::vars(a), &core::vars(b));
}

}  // namespace
}  // namespace tiltaro::app

namespace tiltaro::app {
namespace {

TEST(StartScreen, PlayStartsARandomMatchAgainstTheBot) {
    AppContext app;
    app.log().setEcho(false);
    MatchSetup setup;
    setup.resourceDir = TILTARO_TEST_RESOURCES;
    startHeadless(app, setup, kStartScene);
    app.tick(1.0f / 60.0f);
    EXPECT_TRUE(app.prefs().getString("guestname").starts_with("Guest_"));
    GameObject* play = app.find("RandomMatchButton");
    ASSERT_NE(play, nullptr);
    play->getComponent<Button>()->click();
    app.tick(1.0f / 60.0f);
    EXPECT_EQ(app.activeSceneIndex(), kBotMatchScene);
    EXPECT_EQ(app.prefs().getString("randomHostJoin"), "random");
}

}  // namespace
}  // namespace tiltaro::app

namespace tiltaro::app {
namespace {

TEST_F(HeadlessMatch, QuitAsksFirstAndLeavesForTheMenuWithoutAReport) {
    start(Account{"ada", 100, 2});
    frames(2);
    auto tap = [&](const char* name) {
        GameObject* o = app.find(name);
        ASSERT_NE(o, nullptr) << name;
        o->getComponent<Button>()->click();
        frames(1);
    };
    tap("QuitButton");
    ASSERT_NE(app.find("SureQuitPanel"), nullptr);
    tap("SureQuitNo");
    EXPECT_EQ(app.find("SureQuitPanel"), nullptr);
    EXPECT_EQ(app.activeSceneIndex(), kBotMatchScene);
    tap("QuitButton");
    tap("SureQuitYes");
    EXPECT_EQ(app.activeSceneIndex(), kStartScene);
    for (const auto& r : http->requests()) EXPECT_EQ(r.url.find("storematch.php"), std::string::npos) << r.url;
}

}  // namespace
}  // namespace tiltaro::app

namespace tiltaro::app {
namespace {

TEST_F(HeadlessMatch, ATapOnAPanelOverTheCoinIsNotAFlick) {
    start();
    frames(2);
    GameObject* coin = app.findWithTag("coin");
    ASSERT_NE(coin, nullptr);
    app.find("QuitButton")->getComponent<Button>()->click();
    frames(1);
    ASSERT_NE(app.find("SureQuitPanel"), nullptr);

    Vec2 at = screen(coin->transform().position().xy());
    app.input().pointerDown(at);
    frames(1);
    app.input().pointerUp(at);
    frames(1);
    auto* shot = botmatch::coinShoot::Instance(app);
    EXPECT_FALSE(shot->coinShot) << "the shot was spent by a tap on the panel";
    EXPECT_EQ(shot->doubleShot, 1);
}

}  // namespace
}  // namespace tiltaro::app
